/*
 * Registers global shortcuts through the hotkey facility and checks which keystrokes reach their
 * handlers. Keys come from xdotool or a second keyboard connection, and a helper program competes
 * for the same grab. Handlers append to recorders while the test pumps events; a full keystroke
 * leaves two entries, a press and a release. Grabs, lock keys and layout belong to the X server
 * and not to a test, so each test has to undo what it changed.
 */
#include <gtest/gtest.h>

#include "platform/hotkeys.h"
#include "x_keyboard.h"
#include "x_session.h"

// Xlib last: its macros (Status, None) would rename ours and the test framework's.
#include <gdk/gdkx.h>

#include "platform/gtk/keyboard_map.h"
#include "platform/gtk/physical_keys.h"
#undef Status

namespace corvane::testing {
namespace {

using platform::hotkeys;
using platform::HotkeyState;

struct Recorder {
  std::vector<HotkeyState> seen;
  platform::HotkeyHandler handler() {
    // The handler keeps a pointer to this recorder, so the recorder must outlive the registration.
    // The fixtures see to that by unregistering in TearDown, before their members are destroyed.
    return [this](HotkeyState s) { seen.push_back(s); };
  }
};

platform::Hotkey ctrl_shift_b() { return *platform::parse_hotkey("Control+Shift+KeyB"); }

void xdotool(const std::vector<std::string>& args) {
  std::vector<std::string> argv = {"xdotool"};
  argv.insert(argv.end(), args.begin(), args.end());
  ASSERT_EQ(run(argv).exit_status, 0);
}

class X11Hotkeys : public ::testing::Test {
 protected:
  void TearDown() override { EXPECT_TRUE(hotkeys().unregister_all()); }
  Recorder recorder;
};

TEST_F(X11Hotkeys, KeystrokeReachesHandlerAsOnePressAndOneRelease) {
  ASSERT_TRUE(hotkeys().register_hotkey(ctrl_shift_b(), recorder.handler()));
  xdotool({"key", "ctrl+shift+b"});
  ASSERT_TRUE(pump_until([&] { return recorder.seen.size() >= 2; }));
  // Two entries have arrived by now; the extra time lets a stray third one show up before the
  // exact comparison.
  pump_for(100ms);
  EXPECT_EQ(recorder.seen, (std::vector{HotkeyState::Pressed, HotkeyState::Released}));
}

TEST_F(X11Hotkeys, WorksWithNumLockAndCapsLockOn) {
  ASSERT_TRUE(hotkeys().register_hotkey(ctrl_shift_b(), recorder.handler()));
  // X counts these locks as modifiers in a key event's state, so a grab for Control+Shift alone
  // would not match. They are toggled back below, as they would otherwise stay on for later tests.
  xdotool({"key", "Num_Lock", "Caps_Lock"});
  xdotool({"key", "ctrl+shift+b"});
  ASSERT_TRUE(pump_until([&] { return recorder.seen.size() >= 2; }));
  xdotool({"key", "Num_Lock", "Caps_Lock"});
  pump_for(100ms);
  EXPECT_EQ(recorder.seen, (std::vector{HotkeyState::Pressed, HotkeyState::Released}));
}

TEST_F(X11Hotkeys, HeldKeyPressesOnceAndOtherCombinationsPassBy) {
  ASSERT_TRUE(hotkeys().register_hotkey(ctrl_shift_b(), recorder.handler()));
  // Three near misses: Shift missing, Control missing, and Alt added. None of them may leave an
  // entry, or the final comparison fails.
  xdotool({"key", "ctrl+b", "shift+b", "ctrl+alt+shift+b"});
  xdotool({"keydown", "ctrl+shift+b"});
  // The server repeats the held key during this time, and the repeats must not be recorded as
  // further presses.
  pump_for(900ms);  // beyond the server's autorepeat delay
  xdotool({"keyup", "b", "shift", "ctrl"});
  ASSERT_TRUE(pump_until([&] { return recorder.seen.size() >= 2; }));
  pump_for(100ms);
  EXPECT_EQ(recorder.seen, (std::vector{HotkeyState::Pressed, HotkeyState::Released}));
}

TEST_F(X11Hotkeys, HotkeyHeldByAnotherClientFailsWithItsName) {
  Child other({helper_path(), "grab"});
  ASSERT_EQ(other.wait_line(""), "grabbed");
  auto status = hotkeys().register_hotkey(ctrl_shift_b(), recorder.handler());
  ASSERT_FALSE(status);
  EXPECT_NE(status.error.find("Control+Shift+KeyB"), std::string::npos) << status.error;
  EXPECT_NE(status.error.find("taken"), std::string::npos) << status.error;
}

TEST_F(X11Hotkeys, UnregisterAllFreesTheKeys) {
  ASSERT_TRUE(hotkeys().register_hotkey(ctrl_shift_b(), recorder.handler()));
  // With a second shortcut registered, unregister_all() has more than one grab to release: the
  // helper tests the first, the Alt+F5 keystroke below the second.
  ASSERT_TRUE(hotkeys().register_hotkey(*platform::parse_hotkey("Alt+F5"), recorder.handler()));
  {
    Child other({helper_path(), "grab"});
    EXPECT_EQ(other.wait_line(""), "taken");
  }
  ASSERT_TRUE(hotkeys().unregister_all());
  Child other({helper_path(), "grab"});
  EXPECT_EQ(other.wait_line(""), "grabbed");
  xdotool({"key", "alt+F5"});
  pump_for(200ms);
  EXPECT_TRUE(recorder.seen.empty());
}

// The second spelling differs in order, case and key name, so the refusal must rest on the parsed
// hotkey and not on its text.
TEST_F(X11Hotkeys, SameHotkeyTwiceIsRefused) {
  ASSERT_TRUE(hotkeys().register_hotkey(ctrl_shift_b(), recorder.handler()));
  EXPECT_FALSE(
      hotkeys().register_hotkey(*platform::parse_hotkey("shift+ctrl+b"), recorder.handler()));
}

}  // namespace
}  // namespace corvane::testing

namespace corvane::testing {
namespace {

TEST(X11HotkeyKeys, EveryKeyCodeFindsItsPhysicalKeyAndTheCommonOnesRegister) {
  auto map = platform::gtk::read_keyboard_map(GDK_DISPLAY_XDISPLAY(gdk_display_get_default()));
  for (auto code : platform::hotkey_codes()) {
    // By its XKB name, which on this server's numbering is its evdev code + 8.
    ASSERT_TRUE(platform::gtk::physical_key(code)) << code;
    EXPECT_EQ(platform::gtk::keycode_for_code(map, code),
              platform::gtk::physical_key(code)->evdev_keycode)
        << code;
    // F13 to F24 and a few others may lack a key on this keyboard map.
    bool common = !(code.size() == 3 && code[0] == 'F' && code > "F12") &&
                  code != "IntlBackslash" && code != "NumpadEqual";
    platform::Hotkey hotkey{platform::kControl | platform::kAlt | platform::kSuper,
                            std::string(code)};
    // The registrations pile up until unregister_all() after the loop, which works because each
    // code names a different key.
    auto status = platform::hotkeys().register_hotkey(hotkey, [](platform::HotkeyState) {});
    // The string comparison spares F1 to F9 by their length of two, and F10 to F12 because they do
    // not sort after "F12"; "F13" does.
    if (common) {
      EXPECT_TRUE(status) << code << ": " << status.error;
    }
  }
  EXPECT_TRUE(platform::hotkeys().unregister_all());
}

// A shortcut names a key by its place, as the settings page records it:
// whatever the layout puts on that key, and whether or not it has Latin
// letters, the same key fires it and no other.
class X11HotkeysUnderLayouts : public ::testing::Test {
 protected:
  void TearDown() override {
    EXPECT_TRUE(hotkeys().unregister_all());
    // The layout is set for the whole server, so it goes back to "us" for the tests that follow.
    set_layout({"us"});
  }
  Recorder popup, other;
  OtherKeyboard keyboard;
};

TEST_F(X11HotkeysUnderLayouts, TheShortcutIsItsPhysicalKeyInEveryLayout) {
  using namespace keycode;
  for (const char* layout : {"ru", "fr", "us"}) {
    SCOPED_TRACE(layout);
    set_layout({layout});
    ASSERT_TRUE(hotkeys().register_hotkey(ctrl_shift_b(), popup.handler()));
    ASSERT_TRUE(
        hotkeys().register_hotkey(*platform::parse_hotkey("Control+Alt+KeyQ"), other.handler()));
    keyboard.tap({kControl, kShift, kB});
    ASSERT_TRUE(pump_until([&] { return popup.seen.size() == 2; }));
    // On AZERTY the Q key carries "a" and the A key carries "q".
    keyboard.tap({kControl, kAlt, kA});
    keyboard.tap({kControl, kAlt, kQ});
    ASSERT_TRUE(pump_until([&] { return other.seen.size() == 2; }));
    // If the A key had fired the shortcut as well, its two entries would bring the total to 4 by
    // the end of this pause.
    pump_for(100ms);
    EXPECT_EQ(other.seen.size(), 2u) << "another key fired the shortcut";
    EXPECT_EQ(popup.seen.size(), 2u);
    popup.seen.clear();
    other.seen.clear();
    ASSERT_TRUE(hotkeys().unregister_all());
  }
}

// A keymap whose numbering puts the arrow keys on other keycodes: the
// shortcut moves with its key.
TEST_F(X11HotkeysUnderLayouts, AShortcutIsGrabbedAgainWhenTheKeymapChanges) {
  using namespace keycode;
  // Registered once only: the later taps must work without another call. Each tap adds a press and
  // a release, so the totals are 2, 4 and 6.
  ASSERT_TRUE(
      hotkeys().register_hotkey(*platform::parse_hotkey("Control+Alt+ArrowUp"), popup.handler()));
  keyboard.tap({kControl, kAlt, kArrowUp});
  ASSERT_TRUE(pump_until([&] { return popup.seen.size() == 2; }));
  set_layout({"-keycodes", "xfree86", "us"});
  // The keycode that the xfree86 numbering gives to the same arrow key.
  constexpr KeyCode kArrowUpThere = 98;
  keyboard.tap({kControl, kAlt, kArrowUpThere});
  EXPECT_TRUE(pump_until([&] { return popup.seen.size() == 4; }));
  set_layout({"-keycodes", "evdev", "us"});
  keyboard.tap({kControl, kAlt, kArrowUp});
  EXPECT_TRUE(pump_until([&] { return popup.seen.size() == 6; }));
}

}  // namespace
}  // namespace corvane::testing
