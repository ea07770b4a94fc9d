/*
 * Runs the window and shortcut commands through their entries in the command table, in the way a
 * page's call would arrive but without a page. The fixture registers the database as managed state
 * and adds a popup window; call() then looks up a command, fills a CommandCall and invokes its
 * binding directly. The tests cover the thread each command is declared for, the decoding of JSON
 * arguments and the JSON answers.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/command_table.h"
#include "app/db_state.h"
#include "clipboard/paste/paste_queue.h"
#include "platform/framework/state.h"
#include "windows/windows_fixture.h"

namespace corvane::app {
namespace {

using json = nlohmann::ordered_json;

// The managed state is set up after the base fixture and cleared before the base is torn down, so
// it does not outlive what the base provides.
class WindowCommandsTest : public windows::testing::WindowsTest {
 protected:
  void SetUp() override {
    WindowsTest::SetUp();
    platform::manage(std::make_shared<DbState>(DbState{db}));
    add_window("popup");
  }
  void TearDown() override {
    platform::clear_managed_state();
    WindowsTest::TearDown();
  }

  // The binding runs on the test's own thread whatever `runs` says. An unknown name comes back as
  // a failed Result, so a case that expects failure would also pass on a misspelt command; the
  // error text tells the two apart.
  Result<json> call(std::string_view name, json args, std::string window = "popup") {
    const CommandSpec* spec = find_command(name);
    if (!spec) return Result<json>::fail("no command");
    platform::CommandCall c;
    c.window = std::move(window);
    c.name = std::string(name);
    c.args = std::move(args);
    return spec->binding(c);
  }
};

TEST_F(WindowCommandsTest, EveryCommandRunsOnTheUiThread) {
  for (const char* name :
       {"get_universal_paste", "set_universal_paste", "get_queue_items", "clear_queue",
        "open_clipboard_popup", "expand_popup_panel", "prepare_popup_at_cursor",
        "fit_control_height", "show_settings_window", "get_shortcut", "update_shortcut",
        "get_paste_queue_shortcut", "update_paste_queue_shortcut"}) {
    const CommandSpec* spec = find_command(name);
    ASSERT_TRUE(spec) << name;
    EXPECT_EQ(spec->runs, CommandRuns::Ui) << name;
  }
}

TEST_F(WindowCommandsTest, ArgumentsAreDecodedStrictly) {
  struct Case {
    const char* name;
    json args;
    bool ok;
  };
  // A number may have a fraction, but text is not converted to a number or a boolean, and a
  // missing argument fails. Unknown extra keys are ignored.
  for (const Case& c : {
           Case{"fit_control_height", {{"height", 300}}, true},
           Case{"fit_control_height", {{"height", 300.5}}, true},
           Case{"fit_control_height", {{"height", "300"}}, false},
           Case{"fit_control_height", json::object(), false},
           Case{"set_universal_paste", {{"enable", "true"}}, false},
           Case{"set_universal_paste", {{"enable", true}, {"extra", 1}}, true},
           Case{"update_shortcut", {{"shortcutStr", nullptr}}, false},
       }) {
    auto r = call(c.name, c.args);
    EXPECT_EQ(bool(r), c.ok) << c.name << " " << c.args.dump() << ": " << r.error;
  }
}

TEST_F(WindowCommandsTest, AnswersAsThePagesReceiveThem) {
  EXPECT_EQ(*call("get_universal_paste", json::object()), json(false));
  ASSERT_TRUE(call("set_universal_paste", {{"enable", true}}));
  clipboard::push_paste_queue("a");
  EXPECT_EQ(*call("get_queue_items", json::object()), json({"a"}));
  EXPECT_EQ(*call("clear_queue", json::object()), json(nullptr));
  EXPECT_EQ(*call("get_shortcut", json::object()), json("Control+Shift+KeyB"));
  // For this command a missing shortcutStr and a null one give the same answer, unlike
  // update_shortcut, which refuses null. The combination it reports is then taken, so
  // update_shortcut must reject it below.
  EXPECT_EQ(*call("update_paste_queue_shortcut", json::object()), json("Control+Shift+KeyV"));
  EXPECT_EQ(*call("update_paste_queue_shortcut", {{"shortcutStr", nullptr}}),
            json("Control+Shift+KeyV"));
  EXPECT_EQ(call("update_shortcut", {{"shortcutStr", "Control+Shift+KeyV"}}).error,
            "That shortcut is used by the Universal Paste Queue. Pick a different one.");
  EXPECT_EQ(*call("open_clipboard_popup", json::object()), json(nullptr));
  EXPECT_EQ(*call("expand_popup_panel", json::object()), json(nullptr));
  EXPECT_EQ(*call("show_settings_window", json::object()), json(nullptr));
}

}  // namespace
}  // namespace corvane::app
