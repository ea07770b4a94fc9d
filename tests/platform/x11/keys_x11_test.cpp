/*
 * Checks on a live X session that a paste sent as synthetic keystrokes reaches another program's
 * text field. The test sets the clipboard, a detached thread sends a batch that releases modifiers
 * and then the paste chord, and the child program reports the text it received on its output.
 * Hotkey callbacks start that thread in two of the tests, while the test itself waits on child
 * output or pumps until a shared counter or flag changes. Those counters live in shared pointers
 * because a detached thread can still be running when its test returns.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

#include "platform/clipboard.h"
#include "platform/hotkeys.h"
#include "platform/synthetic_keys.h"
#include "x_session.h"

namespace corvane::testing {
namespace {

using platform::synthetic_keys;

using Flag = std::shared_ptr<std::atomic<bool>>;

// What the paste worker does: from its own thread, release and chord; the
// flag says both batches were accepted.
void paste_from_worker(Flag done) {
  // The thread holds its own copy of the shared pointer, so writing the flag stays valid even if
  // the test has already failed and left.
  std::thread([done] {
    // The order matters: modifiers still held from the shortcut would mix into the chord. If the
    // release batch is refused, the chord is not sent and the flag stays false.
    bool ok = synthetic_keys().send(platform::release_modifiers_batch()) &&
              synthetic_keys().send(platform::paste_chord_batch());
    *done = ok;
  }).detach();
}

// The child starts as a member, and SetUp waits for its "focused" line, because keys sent earlier
// would go to whatever had the focus before.
class X11SyntheticPaste : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(target.wait_line("focused"), "focused"); }
  void TearDown() override { platform::hotkeys().unregister_all(); }
  Child target{{helper_path(), "text-field"}};
};

TEST_F(X11SyntheticPaste, PastesIntoTheFocusedProgramWhichIsCountedAsARead) {
  const std::string text = "pasted by Corvane ✓";
  ASSERT_TRUE(platform::clipboard().set_text(text));
  // Taken after set_text and before the worker starts, so a higher count later comes from the
  // paste.
  const std::uint64_t reads = platform::clipboard().text_reads();
  auto done = std::make_shared<std::atomic<bool>>(false);
  paste_from_worker(done);
  EXPECT_EQ(target.wait_line("text:" + text, 10s), "text:" + text);
  EXPECT_TRUE(pump_until([&] { return done->load(); }));
  EXPECT_GT(platform::clipboard().text_reads(), reads);
  // With a zero wait this succeeds on a read that has already been counted.
  EXPECT_TRUE(platform::clipboard().wait_for_text_read(reads, 0ms));
}

TEST_F(X11SyntheticPaste, PastesWhileTheShortcutIsStillHeldAndTakesTheNextPress) {
  const std::string text = "queued text";
  ASSERT_TRUE(platform::clipboard().set_text(text));
  auto done = std::make_shared<std::atomic<bool>>(false);
  auto presses = std::make_shared<std::atomic<int>>(0);
  ASSERT_TRUE(platform::hotkeys().register_hotkey(*platform::parse_hotkey("Control+Shift+KeyB"),
                                                  [done, presses](platform::HotkeyState s) {
                                                    if (s != platform::HotkeyState::Pressed) return;
                                                    // The second press is just counted; pasting again
                                                    // would send more keys while the test is checking
                                                    // the press itself.
                                                    if (++*presses == 1) paste_from_worker(done);
                                                  }));
  // A keydown without a keyup leaves all three keys held while the worker pastes.
  ASSERT_EQ(run({"xdotool", "keydown", "ctrl+shift+b"}).exit_status, 0);
  std::string line = target.wait_line("text:" + text, 10s);
  // The paste took the grab away, so this release goes to the text field.
  run({"xdotool", "keyup", "b", "shift", "ctrl"});
  EXPECT_EQ(line, "text:" + text);
  ASSERT_EQ(run({"xdotool", "key", "ctrl+shift+b"}).exit_status, 0);
  EXPECT_TRUE(pump_until([&] { return *presses == 2; })) << "the next press was taken for a repeat";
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
  auto pastes = std::make_shared<std::atomic<int>>(0);
  ASSERT_TRUE(platform::hotkeys().register_hotkey(
      *platform::parse_hotkey("Control+Shift+KeyV"), [&](platform::HotkeyState s) {
        if (s != platform::HotkeyState::Pressed) return;
        std::thread([pastes] {
          std::this_thread::sleep_for(100ms);
          synthetic_keys().send(platform::release_modifiers_batch());
          std::this_thread::sleep_for(50ms);
          synthetic_keys().send(platform::paste_chord_batch());
          ++*pastes;
        }).detach();
      }));
  ASSERT_EQ(run({"xdotool", "key", "ctrl+shift+v"}).exit_status, 0);
  EXPECT_EQ(target.wait_line("text:after the shortcut", 10s), "text:after the shortcut");
  EXPECT_TRUE(pump_until([&] { return *pastes == 1; }));
  // The callback refers to the local pastes by reference, and this test has no fixture to
  // unregister it, so it must go before the scope ends.
  platform::hotkeys().unregister_all();
}

}  // namespace
}  // namespace corvane::testing
