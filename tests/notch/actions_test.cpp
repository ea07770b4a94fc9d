/*
 * Runs the notch commands by name through the command table with JSON arguments, so argument
 * checking is tested along with the command bodies. The shared fixture supplies a store, a
 * recording app and a fake clipboard; tests that need windows add fake ones. Effects are read back
 * from the store, the clipboard, the emitted events or the recorded window calls. The island flag,
 * the paste queue and the managed state outlive a single test, so the fixture resets them. The
 * JSON form of the metrics is checked directly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "app/command_table.h"
#include "app/db_state.h"
#include "clipboard/paste/paste_queue.h"
#include "notch/actions.h"
#include "notch/metrics.h"
#include "notch/notch_fixture.h"
#include "platform/fake/fake_window.h"
#include "platform/framework/state.h"

namespace corvane::notch::testing {
namespace {

using json = nlohmann::ordered_json;

class NotchCommandsTest : public NotchTest {
 protected:
  // The base comes first because it makes the `handle` that the commands receive through the
  // managed DbState.
  void SetUp() override {
    NotchTest::SetUp();
    platform::manage(std::make_shared<app::DbState>(app::DbState{handle}));
    clipboard::empty_paste_queue();
  }
  // Drops the managed state, which shares the handle, before the base takes the store down. The
  // flag goes back to on, the value the tests expect at their start.
  void TearDown() override {
    notch_island_flag = true;
    clipboard::empty_paste_queue();
    platform::clear_managed_state();
    NotchTest::TearDown();
  }

  // An unknown name comes back as a failed result instead of a null dereference. The binding runs
  // directly on the test's thread, whatever its spec says in `runs`.
  Result<json> call(std::string_view name, json args = json::object()) {
    const app::CommandSpec* spec = app::find_command(name);
    if (!spec) return Result<json>::fail("no command " + std::string(name));
    platform::CommandCall c;
    c.window = "main";
    c.name = std::string(name);
    c.args = std::move(args);
    return spec->binding(c);
  }

  // Makes inserts into settings abort while reads go on working, to show what a command leaves
  // behind when it cannot store a value.
  void refuse_setting_writes() {
    exec(
        "CREATE TRIGGER no_settings BEFORE INSERT ON settings "
        "BEGIN SELECT RAISE(ABORT, 'read only'); END");
  }
};

TEST_F(NotchCommandsTest, EveryCommandRunsWhereItShould) {
  struct Case {
    const char* name;
    app::CommandRuns runs;
  };
  using enum app::CommandRuns;
  for (const Case& c :
       {Case{"get_notch_snapshot", Async}, Case{"get_notch_timers", Async},
        Case{"get_notch_queue", Ui}, Case{"get_notch_thumb", Async}, Case{"notch_open", Ui},
        Case{"notch_copy_clip", Async}, Case{"set_notch_island", Ui}, Case{"get_notch_island", Ui},
        Case{"get_notch_metrics", Ui}, Case{"notch_restore_focus", Ui}}) {
    SCOPED_TRACE(c.name);
    const app::CommandSpec* spec = app::find_command(c.name);
    ASSERT_NE(spec, nullptr);
    EXPECT_EQ(spec->runs, c.runs);
  }
}

TEST_F(NotchCommandsTest, TheIslandIsOnUntilSwitchedOff) {
  // The second element is the island flag; the first stays false through all the switching here.
  EXPECT_EQ(*call("get_notch_island"), json::parse("[false,true]"));
  ASSERT_TRUE(call("set_notch_island", {{"enable", false}}));
  EXPECT_EQ(*call("get_notch_island"), json::parse("[false,false]"));
  ASSERT_TRUE(call("set_notch_island", {{"enable", false}}));
  // Switching off twice must replace the stored row, not add another.
  EXPECT_EQ(query_int("SELECT COUNT(*) FROM settings WHERE key = 'notch_island'"), 1);
  EXPECT_EQ(query_text("SELECT value FROM settings WHERE key = 'notch_island'"), "false");
  ASSERT_TRUE(call("set_notch_island", {{"enable", true}}));
  EXPECT_EQ(*call("get_notch_island"), json::parse("[false,true]"));
  EXPECT_TRUE(app.emitted.empty());
}

TEST_F(NotchCommandsTest, AFailedSettingWriteLeavesTheFlag) {
  refuse_setting_writes();
  auto r = call("set_notch_island", {{"enable", false}});
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error, "failed to set setting");
  // The flag must not move when the write fails, or it would disagree with the stored setting.
  EXPECT_EQ(*call("get_notch_island"), json::parse("[false,true]"));
  // Fails if the error path kept the store's lock.
  EXPECT_TRUE(handle->lock.try_lock());
  handle->lock.unlock();
}

TEST_F(NotchCommandsTest, IllTypedArgumentsAreRejectedBeforeTheBody) {
  EXPECT_FALSE(call("set_notch_island", {{"enable", "no"}}));
  EXPECT_FALSE(call("get_notch_thumb", {{"id", 1.5}}));
  EXPECT_FALSE(query_int("SELECT COUNT(*) FROM settings WHERE key = 'notch_island'").value_or(0));
}

TEST_F(NotchCommandsTest, MetricsAreAbsentAndRestoringFocusDoesNothing) {
  EXPECT_EQ(*call("get_notch_metrics"), json(nullptr));
  EXPECT_EQ(*call("notch_restore_focus"), json(nullptr));
  EXPECT_EQ(*call("get_notch_metrics"), json(nullptr));
  EXPECT_TRUE(app.emitted.empty());
}

TEST_F(NotchCommandsTest, QueueViewOfThePasteQueue) {
  for (int i = 0; i < 10; ++i) clipboard::push_paste_queue("  queued " + std::to_string(i));
  auto r = call("get_notch_queue");
  ASSERT_TRUE(r);
  // The length counts all ten queued texts, while the items stop at eight.
  EXPECT_EQ((*r)["len"], 10);
  ASSERT_EQ((*r)["items"].size(), 8u);
  EXPECT_EQ((*r)["items"][0], "queued 0");
  EXPECT_EQ(call("get_notch_queue")->dump(), r->dump());
}

TEST_F(NotchCommandsTest, OpeningSettingsOrTheDashboard) {
  auto main = platform::fake::add_fake_window("main");
  auto control = platform::fake::add_fake_window("control");
  auto settings = platform::fake::add_fake_window("settings");
  // Starts visible so that the settings target can be seen to hide it.
  control->visible = true;

  EXPECT_EQ(*call("notch_open", {{"target", "settings"}}), json(nullptr));
  EXPECT_TRUE(settings->visible);
  EXPECT_FALSE(control->visible);
  EXPECT_FALSE(main->visible);
  EXPECT_EQ(app.events_named("settings-open").size(), 1u);

  // Only the exact word "settings" opens settings: another case, a leading space or an empty
  // target leads to the main window.
  for (const char* target : {"Settings", " settings", "dashboard", ""}) {
    SCOPED_TRACE(target);
    main->visible = false;
    // Cleared in each round, so the comparison sees only the calls made for this target.
    main->calls.clear();
    EXPECT_EQ(*call("notch_open", {{"target", target}}), json(nullptr));
    EXPECT_EQ(main->calls, (std::vector<std::string>{"show", "set_focus"}));
    EXPECT_TRUE(main->visible);
  }
  EXPECT_EQ(app.events_named("settings-open").size(), 1u);
}

TEST_F(NotchCommandsTest, OpeningWithoutWindowsOrWithFailingOnes) {
  EXPECT_EQ(*call("notch_open", {{"target", "dashboard"}}), json(nullptr));
  auto main = platform::fake::add_fake_window("main");
  // A failing show neither stops the focus call after it nor reaches the caller as an error.
  main->failures["show"] = "cannot show";
  EXPECT_EQ(*call("notch_open", {{"target", "dashboard"}}), json(nullptr));
  EXPECT_EQ(main->calls, (std::vector<std::string>{"show", "set_focus"}));
}

TEST_F(NotchCommandsTest, CopyingAClipWritesItsFullContent) {
  // Longer than the 160 characters a preview keeps, so copying the preview instead of the content
  // would show.
  const std::string text(300, 'q');
  const auto id = add_clip(text);
  EXPECT_EQ(*call("notch_copy_clip", {{"id", id}}), json(nullptr));
  EXPECT_EQ(board.text(), text);

  board.hold_text("untouched");
  // The store holds one clip, so the next id matches no row; the clipboard must then keep what it
  // held.
  auto r = call("notch_copy_clip", {{"id", id + 1}});
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error, "Query returned no rows");
  EXPECT_EQ(board.text(), "untouched");
}

TEST(NotchMetricsTest, SixKeysInOrderWithNonFiniteAsNull) {
  NotchMetrics m{200, 32.5, 600, 300, 480, std::numeric_limits<double>::quiet_NaN()};
  // Whole numbers keep their ".0" because the fields are doubles; NaN, and infinity below, have no
  // JSON form and become null.
  EXPECT_EQ(notch_metrics_to_json(m),
            R"({"notchW":200.0,"notchH":32.5,"winW":600.0,"winH":300.0,"panelW":480.0,)"
            R"("panelH":null})");
  m.panel_h = std::numeric_limits<double>::infinity();
  EXPECT_EQ(json(m)["panelH"], json(nullptr));
  EXPECT_FALSE(get_notch_metrics());
}

}  // namespace
}  // namespace corvane::notch::testing
