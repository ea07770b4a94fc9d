#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/clipboard.h"
#include "platform/hotkeys.h"
#include "platform/synthetic_keys.h"
#include "x_session.h"

namespace corvane::testing {
namespace {

using platform::synthetic_keys;

// What the paste worker does: from its own thread, release and chord.
void paste_from_worker(std::atomic<bool>& done) {
  std::thread([&done] {
    synthetic_keys().send(platform::release_modifiers_batch());
    synthetic_keys().send(platform::paste_chord_batch());
    done = true;
  }).detach();
}

class X11SyntheticPaste : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(target.wait_line("focused"), "focused"); }
  void TearDown() override { platform::hotkeys().unregister_all(); }
  Child target{{helper_path(), "text-field"}};
};

TEST_F(X11SyntheticPaste, PastesIntoTheFocusedProgram) {
  const std::string text = "pasted by Corvane ✓";
  ASSERT_TRUE(platform::clipboard().set_text(text));
  std::atomic<bool> done = false;
  paste_from_worker(done);
  EXPECT_EQ(target.wait_line("text:" + text), "text:" + text);
  EXPECT_TRUE(done);
}

TEST_F(X11SyntheticPaste, PastesWhileTheShortcutIsStillHeld) {
  const std::string text = "queued text";
  ASSERT_TRUE(platform::clipboard().set_text(text));
  std::atomic<bool> done = false;
  ASSERT_TRUE(platform::hotkeys().register_hotkey(*platform::parse_hotkey("Control+Shift+KeyB"),
                                                  [&](platform::HotkeyState s) {
                                                    if (s == platform::HotkeyState::Pressed)
                                                      paste_from_worker(done);
                                                  }));
  ASSERT_EQ(run({"xdotool", "keydown", "ctrl+shift+b"}).exit_status, 0);
  std::string line = target.wait_line("text:" + text);
  run({"xdotool", "keyup", "b", "shift", "ctrl"});
  EXPECT_EQ(line, "text:" + text);
}

}  // namespace
}  // namespace corvane::testing

namespace corvane::testing {
namespace {

// As in the program: a window manager, a quick keystroke of the shortcut,
// and the paste a little later from the worker thread.
TEST(X11SyntheticPasteUnderAWindowManager, PastesAfterAQuickShortcut) {
  auto wm = start_window_manager();
  Child target({helper_path(), "text-field"});
  ASSERT_EQ(target.wait_line("focused"), "focused");
  ASSERT_TRUE(platform::clipboard().set_text("after the shortcut"));
  std::atomic<int> pastes = 0;
  ASSERT_TRUE(platform::hotkeys().register_hotkey(
      *platform::parse_hotkey("Control+Shift+KeyV"), [&](platform::HotkeyState s) {
        if (s != platform::HotkeyState::Pressed) return;
        std::thread([&] {
          std::this_thread::sleep_for(100ms);
          synthetic_keys().send(platform::release_modifiers_batch());
          std::this_thread::sleep_for(50ms);
          synthetic_keys().send(platform::paste_chord_batch());
          ++pastes;
        }).detach();
      }));
  ASSERT_EQ(run({"xdotool", "key", "ctrl+shift+v"}).exit_status, 0);
  EXPECT_EQ(target.wait_line("text:after the shortcut"), "text:after the shortcut");
  pump_until([&] { return pastes == 1; });
  platform::hotkeys().unregister_all();
}

}  // namespace
}  // namespace corvane::testing
