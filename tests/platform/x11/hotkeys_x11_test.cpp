/*
 * Tests the global hotkeys against a real X server, with keystrokes from xdotool and a helper
 * program as the rival client. Handlers append to a Recorder, and the events arrive while the main
 * loop is pumped, either inside run or in an explicit wait. The hotkey registry is shared by the
 * whole process, so each test has to leave it empty for the next.
 */
#include <gtest/gtest.h>

#include "platform/gtk/hotkeys_keysyms.h"
#include "platform/hotkeys.h"
#include "x_session.h"

namespace corvane::testing {
namespace {

using platform::hotkeys;
using platform::HotkeyState;

// The handler captures a pointer to the Recorder, which must therefore outlive the registration
// and stay where it is.
struct Recorder {
  std::vector<HotkeyState> seen;
  platform::HotkeyHandler handler() {
    return [this](HotkeyState s) { seen.push_back(s); };
  }
};

platform::Hotkey ctrl_shift_b() { return *platform::parse_hotkey("Control+Shift+KeyB"); }

// run pumps the main loop while xdotool works, so handlers may already have been called when this
// returns.
void xdotool(const std::vector<std::string>& args) {
  std::vector<std::string> argv = {"xdotool"};
  argv.insert(argv.end(), args.begin(), args.end());
  ASSERT_EQ(run(argv).exit_status, 0);
}

class X11Hotkeys : public ::testing::Test {
 protected:
  // Runs before the recorder member is destroyed, so no handler is left pointing at it.
  void TearDown() override { hotkeys().unregister_all(); }
  Recorder recorder;
};

TEST_F(X11Hotkeys, KeystrokeReachesHandlerAsOnePressAndOneRelease) {
  ASSERT_TRUE(hotkeys().register_hotkey(ctrl_shift_b(), recorder.handler()));
  xdotool({"key", "ctrl+shift+b"});
  ASSERT_TRUE(pump_until([&] { return recorder.seen.size() >= 2; }));
  // The wait above ends at the second event; this extra time lets an unwanted third one show up.
  pump_for(100ms);
  EXPECT_EQ(recorder.seen, (std::vector{HotkeyState::Pressed, HotkeyState::Released}));
}

TEST_F(X11Hotkeys, WorksWithNumLockAndCapsLockOn) {
  ASSERT_TRUE(hotkeys().register_hotkey(ctrl_shift_b(), recorder.handler()));
  // X key grabs match the exact modifier state, and both locks count as modifiers, so a grab for
  // Control+Shift alone would miss this keystroke.
  xdotool({"key", "Num_Lock", "Caps_Lock"});
  xdotool({"key", "ctrl+shift+b"});
  ASSERT_TRUE(pump_until([&] { return recorder.seen.size() >= 2; }));
  // Lock state lives in the server and would carry over into later tests, so the same keys switch
  // both off again.
  xdotool({"key", "Num_Lock", "Caps_Lock"});
  pump_for(100ms);
  EXPECT_EQ(recorder.seen, (std::vector{HotkeyState::Pressed, HotkeyState::Released}));
}

TEST_F(X11Hotkeys, HeldKeyPressesOnceAndOtherCombinationsPassBy) {
  ASSERT_TRUE(hotkeys().register_hotkey(ctrl_shift_b(), recorder.handler()));
  // None of these match exactly: the first two lack a modifier and the third adds Alt. Had one
  // reached the handler, the final comparison would see more than two events.
  xdotool({"key", "ctrl+b", "shift+b", "ctrl+alt+shift+b"});
  xdotool({"keydown", "ctrl+shift+b"});
  pump_for(900ms);  // beyond the server's autorepeat delay
  xdotool({"keyup", "b", "shift", "ctrl"});
  ASSERT_TRUE(pump_until([&] { return recorder.seen.size() >= 2; }));
  pump_for(100ms);
  EXPECT_EQ(recorder.seen, (std::vector{HotkeyState::Pressed, HotkeyState::Released}));
}

TEST_F(X11Hotkeys, HotkeyHeldByAnotherClientFailsWithItsName) {
  Child other({helper_path(), "grab"});
  // An empty prefix accepts whatever the helper prints, so an answer of "taken" fails at once
  // instead of after the timeout.
  ASSERT_EQ(other.wait_line(""), "grabbed");
  auto status = hotkeys().register_hotkey(ctrl_shift_b(), recorder.handler());
  ASSERT_FALSE(status);
  EXPECT_NE(status.error.find("Control+Shift+KeyB"), std::string::npos) << status.error;
  EXPECT_NE(status.error.find("taken"), std::string::npos) << status.error;
}

TEST_F(X11Hotkeys, UnregisterAllFreesTheKeys) {
  ASSERT_TRUE(hotkeys().register_hotkey(ctrl_shift_b(), recorder.handler()));
  ASSERT_TRUE(hotkeys().register_hotkey(*platform::parse_hotkey("Alt+F5"), recorder.handler()));
  {
    // The inner scope ends this helper before the keys are freed, so the second helper starts
    // afresh.
    Child other({helper_path(), "grab"});
    EXPECT_EQ(other.wait_line(""), "taken");
  }
  ASSERT_TRUE(hotkeys().unregister_all());
  Child other({helper_path(), "grab"});
  EXPECT_EQ(other.wait_line(""), "grabbed");
  xdotool({"key", "alt+F5"});
  // The absence of an event cannot be waited for, so a fixed time has to pass.
  pump_for(200ms);
  EXPECT_TRUE(recorder.seen.empty());
}

TEST_F(X11Hotkeys, SameHotkeyTwiceIsRefused) {
  ASSERT_TRUE(hotkeys().register_hotkey(ctrl_shift_b(), recorder.handler()));
  EXPECT_FALSE(
      hotkeys().register_hotkey(*platform::parse_hotkey("shift+ctrl+b"), recorder.handler()));
}

}  // namespace
}  // namespace corvane::testing

namespace corvane::testing {
namespace {

TEST(X11HotkeyKeys, EveryKeyCodeHasAnXKeysymAndTheCommonOnesRegister) {
  for (auto code : platform::hotkey_codes()) {
    EXPECT_NE(platform::gtk::keysym_for_code(code), NoSymbol) << code;
    // F13 to F24 and a few others may lack a key on this keyboard map.
    bool common = !(code.size() == 3 && code[0] == 'F' && code > "F12") &&
                  code != "IntlBackslash" && code != "NumpadEqual";
    platform::Hotkey hotkey{platform::kControl | platform::kAlt | platform::kSuper,
                            std::string(code)};
    auto status = platform::hotkeys().register_hotkey(hotkey, [](platform::HotkeyState) {});
    // The length check in common matters because the codes compare as text: "F13" sorts after
    // "F12", but so does "F2", which is kept out by having two characters.
    if (common) {
      EXPECT_TRUE(status) << code << ": " << status.error;
    }
  }
  // This test has no fixture to clean up after it, so it releases its keys itself.
  EXPECT_TRUE(platform::hotkeys().unregister_all());
}

}  // namespace
}  // namespace corvane::testing
