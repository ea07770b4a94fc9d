#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

#include "platform/clipboard.h"
#include "platform/hotkeys.h"
#include "platform/synthetic_keys.h"
#include "x_keyboard.h"
#include "x_session.h"

// Xlib last: its macros (Status, None) would rename ours and the test framework's.
#include <gdk/gdkx.h>

#include "platform/gtk/keyboard_map.h"
#undef Status

namespace corvane::testing {
namespace {

using platform::synthetic_keys;

using Flag = std::shared_ptr<std::atomic<bool>>;

// What the paste worker does: from its own thread, release and chord; the
// flag says both batches were accepted.
void paste_from_worker(Flag done) {
  std::thread([done] {
    bool ok = synthetic_keys().send(platform::release_modifiers_batch(),
                                    platform::KeyHold::UntilNextBatch) &&
              synthetic_keys().send(platform::paste_chord_batch(), platform::KeyHold::Batch);
    *done = ok;
  }).detach();
}

class X11SyntheticPaste : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(target.wait_line("focused"), "focused"); }
  void TearDown() override { EXPECT_TRUE(platform::hotkeys().unregister_all()); }
  Child target{{helper_path(), "text-field"}};
};

TEST_F(X11SyntheticPaste, PastesIntoTheFocusedProgramWhichIsCountedAsARead) {
  const std::string text = "pasted by Corvane ✓";
  ASSERT_TRUE(platform::clipboard().set_text(text));
  const std::uint64_t reads = platform::clipboard().text_reads();
  auto done = std::make_shared<std::atomic<bool>>(false);
  paste_from_worker(done);
  EXPECT_EQ(target.wait_line("text:" + text, 10s), "text:" + text);
  EXPECT_TRUE(pump_until([&] { return done->load(); }));
  EXPECT_GT(platform::clipboard().text_reads(), reads);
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
                                                    if (++*presses == 1) paste_from_worker(done);
                                                  }));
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
          EXPECT_TRUE(synthetic_keys().send(platform::release_modifiers_batch(),
                                            platform::KeyHold::UntilNextBatch));
          std::this_thread::sleep_for(50ms);
          EXPECT_TRUE(
              synthetic_keys().send(platform::paste_chord_batch(), platform::KeyHold::Batch));
          ++*pastes;
        }).detach();
      }));
  ASSERT_EQ(run({"xdotool", "key", "ctrl+shift+v"}).exit_status, 0);
  EXPECT_EQ(target.wait_line("text:after the shortcut", 10s), "text:after the shortcut");
  EXPECT_TRUE(pump_until([&] { return *pastes == 1; }));
  EXPECT_TRUE(platform::hotkeys().unregister_all());
}

}  // namespace
}  // namespace corvane::testing

namespace corvane::testing {
namespace {

Display* our_display() { return GDK_DISPLAY_XDISPLAY(gdk_display_get_default()); }

// Programs bind paste by keysym: the chord must carry a key that types "v"
// in the layout in use, which a layout without Latin letters has nowhere.
class X11SyntheticPasteUnderLayouts : public ::testing::Test {
 protected:
  void TearDown() override { set_layout({"us"}); }
};

TEST_F(X11SyntheticPasteUnderLayouts, PastesWhateverTheLayoutInUse) {
  struct Case {
    std::vector<std::string> layout;
    int group;  // the layout in use among those set
  };
  const Case cases[] = {{{"ru"}, 0}, {{"us,ru"}, 1}, {{"fr"}, 0}, {{"us,ru"}, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.layout.front() + " group " + std::to_string(c.group));
    set_layout(c.layout);
    ASSERT_TRUE(XkbLockGroup(our_display(), XkbUseCoreKbd, c.group));
    XSync(our_display(), False);
    Child target({helper_path(), "text-field"});
    ASSERT_EQ(target.wait_line("focused"), "focused");
    const std::string text = "pasted under " + c.layout.front();
    ASSERT_TRUE(platform::clipboard().set_text(text));
    auto done = std::make_shared<std::atomic<bool>>(false);
    paste_from_worker(done);
    EXPECT_EQ(target.wait_line("text:", 10s), "text:" + text);
    ASSERT_TRUE(pump_until([&] { return done->load(); }));
    synthetic_keys().give_back_keys();
    // A key borrowed for "v" is given back: the layout is as it was.
    auto map = platform::gtk::read_keyboard_map(our_display());
    const bool layout_has_v = c.layout.front() != "ru";
    EXPECT_EQ(platform::gtk::keycodes_with_keysym(map, XK_v).empty(), !layout_has_v);
  }
}

// The user is part-way into the next Control+Shift+V, Control already down,
// when a paste's releases go out; the rest of their chord comes while the
// paste is still under way. It must reach the shortcut as the whole chord,
// not the focused field as a "V".
TEST(X11SyntheticPasteBesideTheUsersKeys, AChordTheUserIsMakingStaysWhole) {
  using namespace keycode;
  Child target({helper_path(), "text-field"});
  ASSERT_EQ(target.wait_line("focused"), "focused");
  ASSERT_TRUE(platform::clipboard().set_text("first"));
  auto presses = std::make_shared<std::atomic<int>>(0);
  ASSERT_TRUE(platform::hotkeys().register_hotkey(*platform::parse_hotkey("Control+Shift+KeyV"),
                                                  [presses](platform::HotkeyState s) {
                                                    if (s == platform::HotkeyState::Pressed)
                                                      ++*presses;
                                                  }));
  OtherKeyboard user;
  user.press(kControl);
  XSync(user.display, False);
  ASSERT_TRUE(synthetic_keys().send(platform::release_modifiers_batch(),
                                    platform::KeyHold::UntilNextBatch));
  user.press(kShift);
  user.press(kV);
  ASSERT_TRUE(synthetic_keys().send(platform::paste_chord_batch(), platform::KeyHold::Batch));
  user.release(kV);
  user.release(kShift);
  user.release(kControl);
  XSync(user.display, False);
  // The user's V came to the shortcut, so it cannot have reached the field.
  EXPECT_TRUE(pump_until([&] { return *presses == 1; })) << "the user's chord did not arrive whole";
  EXPECT_EQ(target.wait_line("text:", 10s), "text:first");
  EXPECT_TRUE(platform::hotkeys().unregister_all());
}

}  // namespace
}  // namespace corvane::testing
