/*
 * Follows the popup through opening, closing and its focus watchdog, on a fake clock with threads
 * that run only when a test calls run_threads. Opening places and shows the window, emits
 * popup-open with a sequence number, and runs a page script that a thread sends once more. Losing
 * focus starts a thread that later decides whether to close. Tests of that watchdog therefore run
 * the re-send thread first, then advance the clock, lose focus and run the threads again.
 */
#include "windows/popup_window.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "windows/window_events.h"
#include "windows/windows_fixture.h"

namespace corvane::windows {
namespace {

using namespace std::chrono_literals;
using platform::fake::make_monitor;
using ::testing::ElementsAre;

class PopupTest : public testing::WindowsTest {
 protected:
  void SetUp() override {
    WindowsTest::SetUp();
    monitors.list = {make_monitor(0, 0, 1920, 1040)};
    monitors.cursor = {500, 300};
    popup = add_window("popup");
    popup->size = {360, 480};
    // Starts as a click-through window, so that the open has a state to undo.
    popup->ignore_cursor = true;
  }

  // Reads the number from the latest popup-open event; at least one open must have happened.
  std::uint64_t open_seq() {
    auto opens = app.events_named("popup-open");
    return opens.back().payload.at("seq").get<std::uint64_t>();
  }

  // The state changes before the event is delivered, so a query from the handler or its thread
  // sees the popup unfocused.
  void lose_focus() {
    popup->focused = false;
    platform::WindowEvent e;
    e.kind = platform::WindowEventKind::Focused;
    e.focused = false;
    handle_window_event(*popup, e);
  }

  std::shared_ptr<platform::fake::FakeWindow> popup;
};

TEST_F(PopupTest, OpenPlacesShowsFocusesAndTellsThePage) {
  toggle_popup(app);
  EXPECT_TRUE(popup->visible);
  EXPECT_TRUE(popup->focused);
  EXPECT_FALSE(popup->ignore_cursor);
  EXPECT_EQ(popup->position.x, 476);
  EXPECT_EQ(popup->position.y, 320);
  // Mouse input is switched on and the window is placed before show, so it appears in its final
  // spot. The script comes last.
  EXPECT_THAT(popup->calls,
              ElementsAre("is_visible", "set_ignore_cursor_events", "scale_factor", "outer_size",
                          "scale_factor", "set_position", "show", "set_focus", "eval"));
  std::uint64_t seq = open_seq();
  // The script carries the same number as the event, which lets the page match the two.
  EXPECT_EQ(popup->scripts.at(0), popup_hook_script(seq));
  // If the page has not defined its hook yet, the number is left in a variable for it to pick up.
  EXPECT_EQ(popup_hook_script(7),
            "(function(){var s=7;if(window.__corvaneOpen){window.__corvaneOpen(s);}else{"
            "window.__corvanePendingOpen=s;}})()");

  // The same script again 70 ms later, from the re-send thread.
  ASSERT_EQ(threads.size(), 1u);
  // Drops earlier sleeps, so that only the wait of the re-send thread is compared.
  clock.clear_sleeps();
  run_threads();
  EXPECT_THAT(clock.sleeps(), ElementsAre(70ms));
  EXPECT_THAT(popup->scripts, ElementsAre(popup_hook_script(seq), popup_hook_script(seq)));
}

TEST_F(PopupTest, SecondToggleClosesWithoutUsingASequenceNumber) {
  toggle_popup(app);
  std::uint64_t first = open_seq();
  toggle_popup(app);
  EXPECT_FALSE(popup->visible);
  EXPECT_TRUE(popup->ignore_cursor);
  EXPECT_THAT(event_names(), ElementsAre("popup-open", "popup-close"));
  EXPECT_EQ(app.events_named("popup-close").at(0).payload, nullptr);
  toggle_popup(app);
  // The close in between took no number, so the second open follows directly on the first.
  EXPECT_EQ(open_seq(), first + 1);
}

TEST_F(PopupTest, FailedVisibilityQueryOpensAndFailedStepsDoNotStopTheOpen) {
  // The window really is visible, but the query fails. The toggle then opens and does not close,
  // and the failed move and show do not keep the script from being sent.
  popup->visible = true;
  popup->failures["is_visible"] = "gone";
  popup->failures["set_position"] = "cannot move";
  popup->failures["show"] = "cannot show";
  toggle_popup(app);
  EXPECT_EQ(popup->calls.back(), "eval");
  EXPECT_THAT(event_names(), ElementsAre("popup-open"));
}

TEST_F(PopupTest, UnreadableCursorOpensAtTheFallbackPoint) {
  monitors.fail = true;
  toggle_popup(app);
  EXPECT_EQ(last_cursor_position()->x, 400);
  EXPECT_EQ(last_cursor_position()->y, 300);
  // The stored fallback point is used like a real cursor, at scale 1.
  EXPECT_EQ(popup->position.x, 376);  // no monitor: 400 - 24, unclamped
  EXPECT_EQ(popup->position.y, 320);
}

TEST_F(PopupTest, WithoutAPopupWindowNothingHappens) {
  platform::clear_windows();
  open_clipboard_popup(app);
  EXPECT_TRUE(app.emitted.empty());
  EXPECT_TRUE(threads.empty());
}

TEST_F(PopupTest, WatchdogSparesAFocusLossSoonAfterTheShow) {
  toggle_popup(app);
  run_threads();
  // The re-send thread has already used up 70 ms of the fake clock. With these 100 ms and the
  // watchdog's own wait, that makes about 320 ms.
  clock.advance(100ms);
  lose_focus();
  run_threads();  // checks at about 320 ms after the show
  EXPECT_TRUE(popup->visible);
  EXPECT_THAT(event_names(), ElementsAre("popup-open"));
}

TEST_F(PopupTest, WatchdogClosesAPopupThatStaysUnfocused) {
  toggle_popup(app);
  run_threads();
  // Together with the test before, this brackets the grace period: a check at about 320 ms spares
  // the popup, and one at about 620 ms closes it.
  clock.advance(400ms);
  lose_focus();
  run_threads();  // about 620 ms after the show
  EXPECT_FALSE(popup->visible);
  EXPECT_TRUE(popup->ignore_cursor);
  EXPECT_THAT(event_names(), ElementsAre("popup-open", "popup-close"));
}

TEST_F(PopupTest, WatchdogKeepsAPopupThatGotTheFocusBack) {
  toggle_popup(app);
  run_threads();
  clock.advance(400ms);
  lose_focus();
  // Focus returns after the event but before the check, so the decision rests on the state at the
  // check and not on the event.
  popup->focused = true;
  run_threads();
  EXPECT_TRUE(popup->visible);
}

TEST_F(PopupTest, WatchdogLeavesAPopupThePageAlreadyHid) {
  toggle_popup(app);
  run_threads();
  clock.advance(400ms);
  lose_focus();
  // With the popup hidden already, the watchdog must not report a second close.
  popup->visible = false;
  run_threads();
  EXPECT_THAT(event_names(), ElementsAre("popup-open"));
}

TEST_F(PopupTest, WatchdogFailedQueries) {
  toggle_popup(app);
  run_threads();
  clock.advance(400ms);
  popup->failures["is_visible"] = "gone";
  lose_focus();
  run_threads();
  EXPECT_TRUE(popup->visible);  // a failed visibility query keeps it open

  popup->failures.erase("is_visible");
  popup->failures["is_focused"] = "gone";
  lose_focus();
  run_threads();
  EXPECT_FALSE(popup->visible);  // a failed focus query closes it
}

// Ten seconds are far beyond the grace period, so only the clock reading before the epoch can be
// what keeps the popup open.
TEST_F(PopupTest, ClockBefore1970NeverLetsTheWatchdogClose) {
  clock.set_wall(platform::WallTime{} - std::chrono::hours(1));
  toggle_popup(app);
  run_threads();
  clock.advance(10s);
  lose_focus();
  run_threads();
  EXPECT_TRUE(popup->visible);
}

}  // namespace
}  // namespace corvane::windows
