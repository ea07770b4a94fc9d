/*
 * Checks how window events and tray icon events change a set of fake windows. Each test starts
 * with the main, popup, control and settings windows visible on a 1920x1080 monitor. Events arrive
 * either through a fake window's close(), which relies on the handler registered in SetUp, or by
 * calling the handlers directly. The outcome is read back from the fakes: visibility, emitted
 * events, scripts and the exit code. Helper threads are only collected, so delayed work happens
 * when a test calls run_threads().
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "windows/popup_window.h"
#include "windows/tray_events.h"
#include "windows/window_events.h"
#include "windows/windows_fixture.h"
#include "windows/without_tray.h"

namespace corvane::windows {
namespace {

using platform::fake::make_monitor;
using ::testing::ElementsAre;

class EventsTest : public testing::WindowsTest {
 protected:
  void SetUp() override {
    // Must come first: the base SetUp clears the platform's windows and would drop any added
    // before it.
    WindowsTest::SetUp();
    for (const char* label : {"main", "popup", "control", "settings"}) {
      windows[label] = add_window(label);
      windows[label]->visible = true;
      windows[label]->monitors = {make_monitor(0, 0, 1920, 1080)};
    }
    platform::add_window_event_handler(handle_window_event);
  }
  void TearDown() override {
    // The handler is registered with the platform, not the fixture, so it would otherwise outlive
    // this test.
    platform::clear_window_event_handlers();
    WindowsTest::TearDown();
  }

  // Sends one event from an icon near the bottom right corner. The pointer (1710, 1060) lies
  // inside the icon, which spans 1700 to 1724 across and 1048 to 1072 down. Released is the
  // default because a click acts on release, not on press.
  void tray(platform::TrayEventKind kind, platform::MouseButton button,
            platform::ButtonState state = platform::ButtonState::Released) {
    platform::TrayEvent e;
    e.kind = kind;
    e.button = button;
    e.state = state;
    e.position = {1710, 1060};
    e.icon_rect = {1700, 1048, 24, 24};
    handle_tray_event(app, e);
  }

  // Keyed by label. Looking up a label that SetUp did not add yields a null pointer.
  std::map<std::string, std::shared_ptr<platform::fake::FakeWindow>> windows;
};

TEST_F(EventsTest, ClosingEachWindow) {
  struct Case {
    const char* label;
    bool closed;
    bool visible_after;
    std::optional<int> exit_code;
    std::vector<std::string> events;
  };
  // Control has to stay last: closing it sets the exit code to 0 on the shared app, and the rows
  // before it expect none.
  for (const Case& c : {Case{"main", false, false, std::nullopt, {}},
                        Case{"settings", false, false, std::nullopt, {}},
                        Case{"popup", false, false, std::nullopt, {"popup-close"}},
                        Case{"control", false, true, 0, {}}}) {
    app.emitted.clear();
    auto& w = windows[c.label];
    // close() returns true even for windows that end up hidden or untouched, so the closed flag
    // has to be checked separately.
    ASSERT_TRUE(w->close());
    EXPECT_EQ(w->closed, c.closed) << c.label;
    EXPECT_EQ(w->visible, c.visible_after) << c.label;
    EXPECT_EQ(app.exit_code, c.exit_code) << c.label;
    EXPECT_EQ(event_names(), c.events) << c.label;
  }
  EXPECT_TRUE(windows["popup"]->ignore_cursor);
  auto other = add_window("notch");
  ASSERT_TRUE(other->close());
  EXPECT_TRUE(other->closed);  // any other label closes
}

// Four events go in, but only the popup's two focus losses count, hence two threads. They are
// counted and never run.
TEST_F(EventsTest, EachFocusLossOfThePopupStartsOneWatchdog) {
  platform::WindowEvent lost;
  lost.kind = platform::WindowEventKind::Focused;
  lost.focused = false;
  handle_window_event(*windows["popup"], lost);
  handle_window_event(*windows["popup"], lost);
  handle_window_event(*windows["main"], lost);
  platform::WindowEvent gained = lost;
  gained.focused = true;
  handle_window_event(*windows["popup"], gained);
  EXPECT_EQ(threads.size(), 2u);
}

// A page loaded anew (after its web process ended) knows nothing of an
// open: a shown popup's page is told again, with a new number; nothing
// happens for a hidden popup or another window.
TEST_F(EventsTest, AReloadedPageOfAShownPopupIsOpenedAgain) {
  platform::WindowEvent reloaded;
  reloaded.kind = platform::WindowEventKind::PageReloaded;
  auto& popup = windows["popup"];
  popup->visible = false;
  // The popup is hidden here while main is still visible, so neither visibility alone nor the
  // event alone is enough to trigger a reopen.
  handle_window_event(*popup, reloaded);
  handle_window_event(*windows["main"], reloaded);
  EXPECT_TRUE(event_names().empty());
  EXPECT_TRUE(popup->scripts.empty());

  popup->visible = true;
  handle_window_event(*popup, reloaded);
  EXPECT_EQ(event_names(), std::vector<std::string>{"popup-open"});
  ASSERT_EQ(popup->scripts.size(), 1u);
  // The expected script is built from the seq in the emitted event, so the check holds whatever
  // number the counter has reached.
  EXPECT_EQ(popup->scripts[0],
            popup_hook_script(app.emitted[0].payload["seq"].get<std::uint64_t>()));
  run_threads();
  EXPECT_EQ(popup->scripts.size(), 2u);  // and once more a moment later
  EXPECT_TRUE(popup->visible);
}

TEST_F(EventsTest, ClickTogglesTheControlPanelWithLeftOrRight) {
  auto& control = windows["control"];
  control->visible = false;
  tray(platform::TrayEventKind::Click, platform::MouseButton::Left, platform::ButtonState::Pressed);
  EXPECT_FALSE(control->visible);
  tray(platform::TrayEventKind::Click, platform::MouseButton::Left);
  EXPECT_TRUE(control->visible);
  // Depends on the fixed monitor and icon geometry: 680 is 368 pixels above the icon's top edge at
  // 1048.
  EXPECT_EQ(control->position.y, 680);
  tray(platform::TrayEventKind::Click, platform::MouseButton::Right);
  EXPECT_FALSE(control->visible);
  tray(platform::TrayEventKind::Click, platform::MouseButton::Right);
  EXPECT_TRUE(control->visible);
  // The panel is visible at this point, so a middle click that toggled would hide it.
  tray(platform::TrayEventKind::Click, platform::MouseButton::Middle);
  EXPECT_TRUE(control->visible);
}

TEST_F(EventsTest, DoubleClickOpensTheDashboard) {
  auto& main = windows["main"];
  main->visible = false;
  tray(platform::TrayEventKind::DoubleClick, platform::MouseButton::Right);
  tray(platform::TrayEventKind::DoubleClick, platform::MouseButton::Middle);
  EXPECT_FALSE(main->visible);
  tray(platform::TrayEventKind::DoubleClick, platform::MouseButton::Left);
  EXPECT_TRUE(main->visible);
  EXPECT_TRUE(main->focused);
  // The panel was visible from SetUp, so this shows that the double click also hides it.
  EXPECT_FALSE(windows["control"]->visible);
}

// The first release opens the panel, then the double click hides it and shows the dashboard. The
// last release would toggle the panel open again if it were treated as an ordinary click.
TEST_F(EventsTest, TheReleaseEndingADoubleClickLeavesThePanelClosed) {
  using platform::ButtonState;
  using platform::MouseButton;
  using platform::TrayEventKind;
  auto& control = windows["control"];
  control->visible = false;
  windows["main"]->visible = false;
  // As the icon reports a double click: press, release, press, double, release.
  tray(TrayEventKind::Click, MouseButton::Left, ButtonState::Pressed);
  tray(TrayEventKind::Click, MouseButton::Left, ButtonState::Released);
  EXPECT_TRUE(control->visible);
  tray(TrayEventKind::Click, MouseButton::Left, ButtonState::Pressed);
  tray(TrayEventKind::DoubleClick, MouseButton::Left, ButtonState::Pressed);
  tray(TrayEventKind::Click, MouseButton::Left, ButtonState::Released);
  EXPECT_FALSE(control->visible);
  EXPECT_TRUE(windows["main"]->visible);
  // A tray that reports the double click without a release after it: the
  // next click works as usual.
  tray(TrayEventKind::DoubleClick, MouseButton::Left, ButtonState::Released);
  tray(TrayEventKind::Click, MouseButton::Left, ButtonState::Pressed);
  // A new press came before this release, so it belongs to a fresh click and must toggle the
  // panel.
  tray(TrayEventKind::Click, MouseButton::Left, ButtonState::Released);
  EXPECT_TRUE(control->visible);
}

TEST_F(EventsTest, PointerMovesDoNothing) {
  for (auto kind : {platform::TrayEventKind::Enter, platform::TrayEventKind::Move,
                    platform::TrayEventKind::Leave})
    tray(kind, platform::MouseButton::Left);
  // SetUp writes the window fields directly, which leaves the call list empty until a handler
  // acts.
  EXPECT_TRUE(windows["control"]->calls.empty());
  EXPECT_TRUE(app.emitted.empty());
}

// A session without a notification area lasts for the process, so the case
// runs in a child process of its own and reports through its exit code.
TEST_F(EventsTest, WithoutANotificationAreaTheDashboardShowsAndItsCloseEndsTheProgram) {
  // The child's changes never reach this process, so the results are gathered in flags and folded
  // into the exit code. Closing settings must still only hide it, while closing main must request
  // exit code 0 without closing the window itself. The pattern is anchored at both ends and allows
  // a single line, so a second message from the repeated call would fail it. std::_Exit skips
  // TearDown, leaving the temporary folder to the parent.
  EXPECT_EXIT(
      {
        auto& main = *windows["main"];
        auto& settings = *windows["settings"];
        main.visible = main.focused = false;
        const bool before = dashboard_close_ends_program();
        run_without_notification_area();
        run_without_notification_area();  // told once
        const bool shown = main.visible && main.focused;
        (void)settings.close();
        const bool settings_hidden = !settings.visible && !app.exit_code;
        (void)main.close();
        const bool ended = app.exit_code == 0 && !main.closed && dashboard_close_ends_program();
        std::_Exit(!before && shown && settings_hidden && ended ? 0 : 1);
      },
      ::testing::ExitedWithCode(0),
      "^\\[corvane\\] No notification area was found: [^\n]*Closing the dashboard ends "
      "Corvane in this session.\n$");
}

}  // namespace
}  // namespace corvane::windows
