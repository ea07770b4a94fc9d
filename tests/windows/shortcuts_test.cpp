/*
 * Checks how the popup and paste-next shortcuts are stored, grabbed and changed, with fake hotkeys
 * and a settings database. register_shortcuts drops the current grabs and makes new ones from the
 * settings, the paste-next one only while universal_paste is on. The two update functions check
 * syntax, modifiers and clashes first, then store, grab and announce. A refusal must leave the
 * setting, grabs and events as they were, so many tests compare unregister_calls before and after.
 * Pressing the popup hotkey toggles the popup, limited by a short time window.
 */
#include "windows/shortcuts.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "clipboard/paste/universal_paste.h"
#include "windows/windows_fixture.h"

namespace corvane::windows {
namespace {

using namespace std::chrono_literals;
using platform::HotkeyState;
using ::testing::ElementsAre;

constexpr const char* kQueueClash =
    "That shortcut is used by the Universal Paste Queue. Pick a different one.";
constexpr const char* kPopupClash = "That shortcut already opens Corvane. Pick a different one.";

class ShortcutsTest : public testing::WindowsTest {
 protected:
  void SetUp() override {
    WindowsTest::SetUp();
    popup = add_window("popup");
  }
  // Counts opens only; a toggle that closes the popup does not add to it.
  int popup_opens() { return int(app.events_named("popup-open").size()); }
  std::shared_ptr<platform::fake::FakeWindow> popup;
};

TEST_F(ShortcutsTest, DefaultsRegisterOnlyThePopupShortcut) {
  register_shortcuts(app, db);
  EXPECT_EQ(hotkeys.unregister_calls, 1);
  EXPECT_TRUE(hotkeys.is_registered("Control+Shift+KeyB"));
  // The paste-next shortcut is left alone because the queue is off by default.
  EXPECT_EQ(hotkeys.registered.size(), 1u);
}

TEST_F(ShortcutsTest, QueueOnAddsThePasteNextShortcutFromItsSetting) {
  struct Case {
    const char* popup;
    const char* paste_next;
    const char* registered_popup;
    const char* registered_paste_next;
  };
  // Unparsable stored texts fall back to the built-in hotkeys.
  for (const Case& c :
       {Case{"Control+Shift+KeyB", "Alt+KeyP", "Control+Shift+KeyB", "Alt+KeyP"},
        Case{"Control+Nothing", "Hyper+", "Control+Shift+KeyB", "Control+Shift+KeyV"}}) {
    // Settings are written first and take effect at the next register_shortcuts call, which reads
    // them again.
    set_setting("universal_paste", "true");
    set_setting("shortcut", c.popup);
    set_setting("paste_queue_shortcut", c.paste_next);
    register_shortcuts(app, db);
    EXPECT_TRUE(hotkeys.is_registered(c.registered_popup)) << c.popup;
    EXPECT_TRUE(hotkeys.is_registered(c.registered_paste_next)) << c.paste_next;
    // Two and not four after the second case, since each registration first releases the grabs of
    // the one before.
    EXPECT_EQ(hotkeys.registered.size(), 2u);
  }
}

TEST_F(ShortcutsTest, RegistrationFailures) {
  set_setting("universal_paste", "true");
  // Both built-in hotkeys are held elsewhere. The popup one fails without a message, so the text
  // must begin with the paste-next one.
  hotkeys.taken = {*platform::parse_hotkey("Control+Shift+KeyB"),
                   *platform::parse_hotkey("Control+Shift+KeyV")};
  ::testing::internal::CaptureStderr();
  register_shortcuts(app, db);
  std::string err = ::testing::internal::GetCapturedStderr();
  // Only the paste-next failure is reported, on one line.
  EXPECT_THAT(err, ::testing::StartsWith("Failed to register paste next shortcut: "));
  EXPECT_THAT(err, ::testing::EndsWith("\n"));
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1);
  EXPECT_TRUE(hotkeys.registered.empty());
}

TEST_F(ShortcutsTest, PopupPressesWithin260msOfTheLastAcceptedOneAreIgnored) {
  register_shortcuts(app, db);
  // Presses at 0, 150 and 300 ms: the second is ignored, the third toggles
  // because the stamp kept the first press's time.
  std::vector<int> opens_after;
  // These are steps and not points in time: 0, then 150, then 150 more make 300. Had the ignored
  // press moved the stamp, the third would come only 150 ms after it and be dropped too.
  for (auto at : {0ms, 150ms, 150ms}) {
    clock.advance(at);
    hotkeys.fire("Control+Shift+KeyB", HotkeyState::Pressed);
    hotkeys.fire("Control+Shift+KeyB", HotkeyState::Released);
    // Read after both press and release, so a release that toggled would show up as an extra
    // event.
    opens_after.push_back(int(app.emitted.size()));
  }
  EXPECT_THAT(opens_after, ElementsAre(1, 1, 2));
  EXPECT_THAT(event_names(), ElementsAre("popup-open", "popup-close"));
}

TEST_F(ShortcutsTest, ClockBefore1970IgnoresEveryPopupPress) {
  clock.set_wall(platform::WallTime{} - 24h);
  register_shortcuts(app, db);
  for (int i = 0; i < 3; ++i) {
    // One second is well past the 260 ms window, so the presses are dropped because of the clock
    // and not because they come too quickly.
    clock.advance(1s);
    hotkeys.fire("Control+Shift+KeyB", HotkeyState::Pressed);
  }
  EXPECT_EQ(popup_opens(), 0);
}

TEST_F(ShortcutsTest, GetShortcutDefaultsDifferByReader) {
  EXPECT_EQ(get_shortcut(db), "Control+Shift+KeyB");  // seeded
  // With the row gone, get_shortcut answers with its own lower-case default, while
  // register_shortcuts falls back to the built-in hotkey. Both name the same combination.
  sqlite3_exec(db->conn, "DELETE FROM settings WHERE key = 'shortcut'", nullptr, nullptr, nullptr);
  EXPECT_EQ(get_shortcut(db), "ctrl+shift+b");
  // Spelled otherwise, it names the hotkey that is registered.
  EXPECT_TRUE(same_hotkey(get_shortcut(db), "Control+Shift+KeyB"));
  register_shortcuts(app, db);
  EXPECT_TRUE(hotkeys.is_registered("Control+Shift+KeyB"));
  // Blank by any Unicode white space: no-break, ideographic and line spaces.
  for (const char* blank : {"   ", "\u00a0", " \u3000\t", "\u2028\u2003"}) {
    set_setting("paste_queue_shortcut", blank);
    EXPECT_EQ(get_paste_queue_shortcut(db), "Control+Shift+KeyV") << blank;
  }
  set_setting("paste_queue_shortcut", " Alt+KeyQ ");
  EXPECT_EQ(get_paste_queue_shortcut(db), " Alt+KeyQ ");  // used untrimmed
}

TEST_F(ShortcutsTest, SameHotkeyComparesParsedCombinations) {
  EXPECT_TRUE(same_hotkey("Control+Shift+KeyV", "shift+ctrl+v"));
  EXPECT_FALSE(same_hotkey("Control+Shift+KeyV", "Control+KeyV"));
  // Texts that do not parse are not equal even to themselves, so two bad settings do not count as
  // a clash.
  EXPECT_FALSE(same_hotkey("Control+Bogus", "Control+Bogus"));
}

TEST_F(ShortcutsTest, UpdateShortcutMovesTheGrabAndAnnounces) {
  register_shortcuts(app, db);
  ASSERT_TRUE(update_shortcut(app, db, "Alt+Shift+KeyK"));
  // The old combination must be released, or both would open the popup.
  EXPECT_FALSE(hotkeys.is_registered("Control+Shift+KeyB"));
  EXPECT_TRUE(hotkeys.is_registered("Alt+Shift+KeyK"));
  EXPECT_EQ(get_shortcut(db), "Alt+Shift+KeyK");
  ASSERT_EQ(app.events_named("shortcut-changed").size(), 1u);
  EXPECT_EQ(app.events_named("shortcut-changed")[0].payload,
            nlohmann::ordered_json({{"shortcut", "Alt+Shift+KeyK"}}));
}

TEST_F(ShortcutsTest, UpdateShortcutRefusals) {
  register_shortcuts(app, db);
  int unregisters = hotkeys.unregister_calls;
  // The paste-next combination clashes even while the queue is off.
  EXPECT_EQ(update_shortcut(app, db, "ctrl+shift+v").error, kQueueClash);
  set_setting("paste_queue_shortcut", "Alt+KeyP");
  // Once another paste-next shortcut is stored, that one is what the new text is compared with.
  EXPECT_EQ(update_shortcut(app, db, "Alt+KeyP").error, kQueueClash);
  EXPECT_FALSE(update_shortcut(app, db, "Control+").error.empty());
  EXPECT_EQ(get_shortcut(db), "Control+Shift+KeyB");
  // An unchanged count shows that each refusal came before the old grabs were released.
  EXPECT_EQ(hotkeys.unregister_calls, unregisters);
  EXPECT_TRUE(app.emitted.empty());
}

TEST_F(ShortcutsTest, UpdatePasteQueueShortcut) {
  set_setting("universal_paste", "true");
  // No value and a blank text both mean a return to the default, and the answer is the combination
  // now in effect.
  for (std::optional<std::string> blank :
       {std::optional<std::string>{}, std::optional<std::string>{"  "}}) {
    auto r = update_paste_queue_shortcut(app, db, blank);
    ASSERT_TRUE(r);
    EXPECT_EQ(*r, "Control+Shift+KeyV");
  }
  auto r = update_paste_queue_shortcut(app, db, std::string("Alt+KeyP"));
  ASSERT_TRUE(r);
  EXPECT_TRUE(hotkeys.is_registered("Alt+KeyP"));
  EXPECT_FALSE(hotkeys.is_registered("Control+Shift+KeyV"));
  EXPECT_EQ(app.events_named("paste-queue-shortcut-changed").back().payload,
            nlohmann::ordered_json({{"shortcut", "Alt+KeyP"}}));

  // Other order and spelling, yet the same keys as the popup shortcut.
  EXPECT_EQ(update_paste_queue_shortcut(app, db, std::string("Shift+Control+B")).error,
            kPopupClash);
  EXPECT_EQ(get_paste_queue_shortcut(db), "Alt+KeyP");
  // Even without a stored popup shortcut its default is still in use, so the clash must be found.
  sqlite3_exec(db->conn, "DELETE FROM settings WHERE key = 'shortcut'", nullptr, nullptr, nullptr);
  EXPECT_EQ(update_paste_queue_shortcut(app, db, std::string("Control+Shift+KeyB")).error,
            kPopupClash);
}

TEST_F(ShortcutsTest, FailedWriteIsAnsweredAndChangesNothing) {
  register_shortcuts(app, db);
  // Without the table every write fails, which stands for a database error in the middle of a
  // change.
  sqlite3_exec(db->conn, "DROP TABLE settings", nullptr, nullptr, nullptr);
  int unregisters = hotkeys.unregister_calls;
  EXPECT_EQ(update_shortcut(app, db, "Alt+KeyK").error, "failed to set setting");
  EXPECT_EQ(update_paste_queue_shortcut(app, db, std::string("Alt+KeyJ")).error,
            "failed to set setting");
  EXPECT_EQ(clipboard::set_universal_paste(app, db, true).error, "failed to set setting");
  // Storing comes before grabbing, so a failed write leaves the working hotkeys alone and
  // announces nothing.
  EXPECT_EQ(hotkeys.unregister_calls, unregisters);
  EXPECT_TRUE(app.emitted.empty());
}

TEST_F(ShortcutsTest, QueueSwitchRegistersAndRemovesThePasteNextShortcut) {
  register_shortcuts(app, db);
  ASSERT_TRUE(clipboard::set_universal_paste(app, db, true));
  EXPECT_TRUE(hotkeys.is_registered("Control+Shift+KeyV"));
  ASSERT_TRUE(clipboard::set_universal_paste(app, db, false));
  // Turning the queue off releases only the paste-next shortcut; the popup shortcut must survive
  // the new registration.
  EXPECT_FALSE(hotkeys.is_registered("Control+Shift+KeyV"));
  EXPECT_TRUE(hotkeys.is_registered("Control+Shift+KeyB"));
}

TEST_F(ShortcutsTest, CombinationsWithoutCtrlAltOrSuperAreRefused) {
  // The queue is on, so a refused paste-next text would have touched a live grab if it had got
  // past the check.
  set_setting("universal_paste", "true");
  register_shortcuts(app, db);
  int unregisters = hotkeys.unregister_calls;
  struct Case {
    const char* text;
    const char* error;
  };
  // Such a grab would take a plain key away from other programs. Shift by itself gets its own
  // message, and both update functions answer alike.
  for (const Case& c :
       {Case{"KeyA", "A shortcut needs Ctrl, Alt or Win."},
        Case{"F5", "A shortcut needs Ctrl, Alt or Win."},
        Case{"Shift+KeyA", "Shift alone is not enough: include Ctrl, Alt or Win."}}) {
    EXPECT_EQ(update_shortcut(app, db, c.text).error, c.error) << c.text;
    EXPECT_EQ(update_paste_queue_shortcut(app, db, std::string(c.text)).error, c.error) << c.text;
  }
  EXPECT_EQ(get_shortcut(db), "Control+Shift+KeyB");
  EXPECT_EQ(get_paste_queue_shortcut(db), "Control+Shift+KeyV");
  EXPECT_EQ(hotkeys.unregister_calls, unregisters);
  EXPECT_TRUE(app.emitted.empty());
  // Super is the key the messages call Win. One of the three modifiers is enough, with or without
  // Shift.
  for (const char* text : {"Super+KeyK", "Control+KeyK", "Alt+Shift+KeyK"})
    EXPECT_TRUE(update_shortcut(app, db, text)) << text;
}

TEST_F(ShortcutsTest, AGrabAnotherProgramHoldsKeepsTheOldShortcut) {
  register_shortcuts(app, db);
  // These two parse and do not clash, so the failure comes only at the grab, after the new text
  // was stored. The old value then has to be put back.
  hotkeys.taken = {*platform::parse_hotkey("Control+Alt+KeyJ"),
                   *platform::parse_hotkey("Alt+KeyP")};
  EXPECT_THAT(update_shortcut(app, db, "Control+Alt+KeyJ").error,
              ::testing::StartsWith("Failed to register hotkey Control+Alt+KeyJ"));
  EXPECT_EQ(get_shortcut(db), "Control+Shift+KeyB");
  EXPECT_TRUE(hotkeys.is_registered("Control+Shift+KeyB"));
  // The old shortcut is grabbed again, and the refused one leaves nothing behind.
  EXPECT_EQ(hotkeys.registered.size(), 1u);
  EXPECT_TRUE(app.events_named("shortcut-changed").empty());

  // A setting that was missing is missing again.
  sqlite3_exec(db->conn, "DELETE FROM settings WHERE key = 'shortcut'", nullptr, nullptr, nullptr);
  EXPECT_FALSE(update_shortcut(app, db, "Control+Alt+KeyJ"));
  // The lower-case default shows that the row is absent. Had the undo written a default into it,
  // the text would be "Control+Shift+KeyB".
  EXPECT_EQ(get_shortcut(db), "ctrl+shift+b");

  // The paste-next shortcut is grabbed only while the queue is on.
  set_setting("universal_paste", "true");
  register_shortcuts(app, db);
  EXPECT_THAT(update_paste_queue_shortcut(app, db, std::string("Alt+KeyP")).error,
              ::testing::StartsWith("Failed to register hotkey Alt+KeyP"));
  EXPECT_EQ(get_paste_queue_shortcut(db), "Control+Shift+KeyV");
  // The paste-next shortcut is rolled back in the same way, both the setting and the live grab.
  EXPECT_TRUE(hotkeys.is_registered("Control+Shift+KeyV"));
  EXPECT_TRUE(app.events_named("paste-queue-shortcut-changed").empty());

  set_setting("universal_paste", "false");
  register_shortcuts(app, db);
  // With the queue off no grab is tried, so a combination held elsewhere is accepted and stored. A
  // conflict would show only at a later registration with the queue on.
  auto stored = update_paste_queue_shortcut(app, db, std::string("Alt+KeyP"));
  ASSERT_TRUE(stored);
  EXPECT_EQ(*stored, "Alt+KeyP");
  EXPECT_FALSE(hotkeys.is_registered("Alt+KeyP"));
}

}  // namespace
}  // namespace corvane::windows
