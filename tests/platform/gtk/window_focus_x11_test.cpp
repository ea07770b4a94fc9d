#include <gtest/gtest.h>

#include "page_view.h"
#include "platform/fake/fake_app.h"
#include "platform/hotkeys.h"
#include "platform/window.h"
#include "x_session.h"

namespace corvane::testing {
namespace {

using platform::WindowEvent;
using platform::WindowEventKind;

// The focus changes the window events told of, and those its page was sent.
struct FocusLog {
  platform::fake::FakeApp app;
  std::vector<bool> events;

  FocusLog() {
    platform::set_app(&app);
    platform::add_window_event_handler([this](platform::Window&, WindowEvent& e) {
      if (e.kind == WindowEventKind::Focused) events.push_back(e.focused);
    });
  }
  ~FocusLog() { platform::clear_window_event_handlers(); }
  std::vector<bool> sent_to_page() {
    std::vector<bool> out;
    for (const auto& e : app.events_named("corvane://focus"))
      if (e.window == "main") out.push_back(e.payload.get<bool>());
    return out;
  }
};

// A global shortcut grabs the keyboard while its key is down, and GTK takes
// that for a focus loss; a popup closing on focus loss then closed under the
// very press meant to close it, and the shortcut opened it again.
TEST(X11WindowFocus, AShortcutPressedInTheFocusedWindowIsNoFocusLoss) {
  auto wm = start_window_manager();
  FocusLog log;
  PageView page;
  page.files = {{"/index.html", {"<p>page</p>", "text/html"}}};
  page.open(std::nullopt);
  ASSERT_TRUE(page.window->set_focus());
  ASSERT_TRUE(pump_until([&] { return log.events == std::vector{true}; }, 60s));
  EXPECT_TRUE(*page.window->is_focused());

  int presses = 0;
  ASSERT_TRUE(platform::hotkeys().register_hotkey(
      *platform::parse_hotkey("Control+Shift+KeyB"),
      [&](platform::HotkeyState s) { presses += s == platform::HotkeyState::Pressed; }));
  ASSERT_EQ(run({"xdotool", "keydown", "ctrl+shift+b"}).exit_status, 0);
  // The grab's focus event comes before the press it belongs to.
  ASSERT_TRUE(pump_until([&] { return presses == 1; }));
  EXPECT_EQ(log.events, std::vector{true});
  EXPECT_TRUE(*page.window->is_focused());
  ASSERT_EQ(run({"xdotool", "keyup", "b", "shift", "ctrl"}).exit_status, 0);

  // Another program taking the focus is a loss.
  Child other({helper_path(), "text-field"});
  ASSERT_EQ(other.wait_line("focused", 60s), "focused");
  ASSERT_TRUE(pump_until([&] { return log.events.size() >= 2; }, 60s));
  EXPECT_EQ(log.events, (std::vector{true, false}));
  EXPECT_EQ(log.sent_to_page(), (std::vector{true, false}));
  EXPECT_FALSE(*page.window->is_focused());
  EXPECT_TRUE(platform::hotkeys().unregister_all());
}

}  // namespace
}  // namespace corvane::testing
