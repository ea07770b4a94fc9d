/*
 * Sends framework commands to route_command as if a page in one of four windows had called them,
 * then checks both the answer and what the fakes recorded. The application, the windows and the
 * handlers are shared state outside the fixture, so SetUp installs them before a test routes
 * anything and TearDown takes them out again. Tests go through call(), which turns the responder's
 * callback into a plain return value. Much of the checking is about who may act on which window: a
 * refusal has to carry the right text and also leave the fakes untouched.
 */
#include "platform/framework/framework_commands.h"

#include <gtest/gtest.h>

#include "app/permissions.h"
#include "platform/fake/fake_app.h"
#include "platform/fake/fake_reveal.h"
#include "platform/fake/fake_window.h"

namespace corvane::platform {
namespace {

using json = nlohmann::ordered_json;

// Starts as a failure with a null value, so a command that never answers can't pass for a success.
struct Answer {
  bool ok = false;
  json value;
};

// The four windows as fakes, the real grants and a recording application.
struct FrameworkCommands : ::testing::Test {
  fake::FakeApp app;
  // These are the application's own grants, so a change to them can turn the expected refusals and
  // successes below around.
  Permissions permissions = app::build_permissions();
  FrameworkInfo info{"Corvane", "2.2.1", "com.corvane.app"};
  // Shared ownership keeps a fake readable through this map after its window was closed, as the
  // close test needs.
  std::map<std::string, std::shared_ptr<fake::FakeWindow>> w;

  // Clears first, so that windows or handlers left by earlier code can't mix with these. The
  // windows are added in the order in which get_all_windows is later expected to list them.
  void SetUp() override {
    set_app(&app);
    clear_windows();
    clear_window_event_handlers();
    for (auto label : {"main", "popup", "settings", "control"})
      w[label] = fake::add_fake_window(label);
  }
  // The application fake is a member of the fixture and dies with it, so the global pointer has to
  // be reset here. A handler left behind would also run in the next test.
  void TearDown() override {
    clear_windows();
    clear_window_event_handlers();
    set_command_handler(nullptr);
    set_app(nullptr);
  }

  // Routes one command and returns its answer. The responder writes to local variables by
  // reference, so the answer must arrive before route_command returns; a command that answered
  // later would fail the check here and then write to variables that are gone. Without a "label"
  // in args, the command is aimed at the calling window itself.
  Answer call(const std::string& from, const std::string& cmd, json args = json::object()) {
    Answer a;
    bool answered = false;
    route_command({from, cmd, std::move(args), Responder([&](bool ok, json v) {
                     answered = true;
                     a = {ok, std::move(v)};
                   })},
                  permissions, info);
    EXPECT_TRUE(answered) << cmd;
    return a;
  }
};

TEST_F(FrameworkCommands, RefusalsNameTheCommandAndTheWindow) {
  struct Case {
    const char* from;
    const char* cmd;
  };
  for (auto c :
       {Case{"popup", "plugin:process|exit"}, Case{"popup", "plugin:process|restart"},
        Case{"popup", "plugin:updater|check"}, Case{"popup", "plugin:window|minimize"},
        Case{"popup", "plugin:window|maximize"}, Case{"popup", "plugin:window|close"},
        Case{"main", "plugin:window|set_ignore_cursor_events"},
        Case{"control", "plugin:window|set_ignore_cursor_events"},
        Case{"main", "plugin:window|set_size"}, Case{"settings", "plugin:window|set_position"},
        Case{"main", "plugin:fs|read_file"}}) {
    SCOPED_TRACE(std::string(c.from) + " " + c.cmd);
    // The same arguments go with all the commands, even set_size, which takes an object as its
    // value. Since the expected text is still the refusal by grant, permission has to be checked
    // before the value is parsed.
    auto a = call(c.from, c.cmd, {{"value", true}, {"code", 0}});
    EXPECT_FALSE(a.ok);
    EXPECT_EQ(a.value, std::string(c.cmd) + " not allowed on window \"" + c.from + "\"");
  }
  // A refusal must also have no effect: no exit code was recorded and the popup fake saw no call.
  EXPECT_FALSE(app.exit_code.has_value());
  EXPECT_FALSE(w["main"]->ignore_cursor);
  EXPECT_EQ(w["popup"]->calls, std::vector<std::string>{});
}

// The refusal names the target here, not the caller: popup hiding main gets `plugin:window|hide
// not allowed on window "main"`. In the test above no label is sent, so caller and target are the
// same window.
TEST_F(FrameworkCommands, CommandsGrantedToSomeWindowsActOnlyOnTheCallersOwn) {
  struct Case {
    const char* from;
    const char* cmd;
    const char* target;
    json args;
  };
  const json size = {{"type", "Logical"}, {"width", 10}, {"height", 10}};
  const json at = {{"type", "Physical"}, {"x", 1}, {"y", 2}};
  for (const Case& c :
       {Case{"popup", "plugin:window|set_ignore_cursor_events", "main", {{"value", true}}},
        Case{"popup", "plugin:window|set_ignore_cursor_events", "control", {{"value", true}}},
        Case{"control", "plugin:window|set_size", "main", {{"value", size}}},
        Case{"control", "plugin:window|set_position", "settings", {{"value", at}}},
        Case{"control", "plugin:window|set_always_on_top", "main", {{"value", true}}},
        Case{"main", "plugin:window|close", "settings", json::object()},
        Case{"settings", "plugin:window|minimize", "main", json::object()},
        // Granted to every window, yet only on the caller's own.
        Case{"popup", "plugin:window|hide", "main", json::object()},
        Case{"popup", "plugin:window|internal_toggle_maximize", "main", json::object()},
        Case{"control", "plugin:window|start_dragging", "settings", json::object()},
        Case{"main", "plugin:window|hide", "control", json::object()},
        Case{"settings", "plugin:window|show", "popup", json::object()},
        Case{"main", "plugin:window|set_focus", "control", json::object()}}) {
    SCOPED_TRACE(std::string(c.from) + " " + c.cmd + " on " + c.target);
    // The case is const, so the label goes into a copy of its arguments.
    json args = c.args;
    args["label"] = c.target;
    auto a = call(c.from, c.cmd, args);
    EXPECT_FALSE(a.ok);
    EXPECT_EQ(a.value, std::string(c.cmd) + " not allowed on window \"" + c.target + "\"");
  }
  EXPECT_FALSE(w["main"]->ignore_cursor);
  EXPECT_FALSE(w["control"]->ignore_cursor);
  EXPECT_FALSE(w["main"]->maximized);
  for (auto label : {"main", "settings", "popup", "control"})
    EXPECT_EQ(w[label]->calls, std::vector<std::string>{}) << label;
  // Naming the caller itself is the caller's own window.
  EXPECT_TRUE(
      call("popup", "plugin:window|set_ignore_cursor_events", {{"value", true}, {"label", "popup"}})
          .ok);
  EXPECT_TRUE(w["popup"]->ignore_cursor);
}

TEST_F(FrameworkCommands, GrantedWindowOperationsReachTheTarget) {
  auto a = call("popup", "plugin:window|set_ignore_cursor_events", {{"value", true}});
  EXPECT_TRUE(a.ok);
  // An operation with nothing to return still answers, with null as its value.
  EXPECT_EQ(a.value, nullptr);
  EXPECT_TRUE(w["popup"]->ignore_cursor);

  // The control panel shows and focuses another window by label.
  EXPECT_TRUE(call("control", "plugin:window|show", {{"label", "main"}}).ok);
  EXPECT_TRUE(call("control", "plugin:window|set_focus", {{"label", "main"}}).ok);
  EXPECT_TRUE(w["main"]->visible && w["main"]->focused);
  EXPECT_EQ(call("control", "plugin:window|is_visible", {{"label", "main"}}).value, true);
  // With no label this asks about the control window, which nobody has shown, while main was shown
  // just above. A mix-up of caller and target would give true.
  EXPECT_EQ(call("control", "plugin:window|is_visible").value, false);
  // The dashboard and the popup bring the settings window up themselves
  // when the command for it fails, and any page may read another's state.
  for (auto from : {"main", "popup"}) {
    EXPECT_TRUE(call(from, "plugin:window|show", {{"label", "settings"}}).ok) << from;
    EXPECT_TRUE(call(from, "plugin:window|set_focus", {{"label", "settings"}}).ok) << from;
  }
  EXPECT_EQ(call("popup", "plugin:window|is_visible", {{"label", "settings"}}).value, true);
  EXPECT_EQ(call("settings", "plugin:window|inner_size", {{"label", "control"}}).ok, true);

  // The height is rounded to whole pixels: 412.5 is read back as 413, while 280 comes back
  // unchanged.
  EXPECT_TRUE(call("control", "plugin:window|set_size",
                   {{"value", {{"type", "Logical"}, {"width", 280}, {"height", 412.5}}}})
                  .ok);
  EXPECT_EQ(call("control", "plugin:window|inner_size").value,
            (json{{"width", 280}, {"height", 413}}));
  EXPECT_TRUE(call("control", "plugin:window|set_position",
                   {{"value", {{"type", "Physical"}, {"x", -5}, {"y", 40}}}})
                  .ok);
  EXPECT_EQ(call("control", "plugin:window|outer_position").value, (json{{"x", -5}, {"y", 40}}));
  // A number sent as a string is not converted. The error names the inner field `width`, not the
  // outer `value`, and the whole text is compared because it is what the page receives.
  auto bad = call("control", "plugin:window|set_size",
                  {{"value", {{"type", "Logical"}, {"width", "1"}, {"height", 2}}}});
  EXPECT_FALSE(bad.ok);
  EXPECT_EQ(bad.value,
            "invalid args `width` for command `plugin:window|set_size`: invalid type: string "
            "\"1\", expected f64");

  // Three ways to be refused: a negative pixel size, a number far too large for a 32-bit size, and
  // an unknown unit.
  for (json value : {json{{"type", "Physical"}, {"width", -1}, {"height", 2}},
                     json{{"type", "Logical"}, {"width", 1e12}, {"height", 2}},
                     json{{"type", "Inches"}, {"width", 1}, {"height", 2}}}) {
    SCOPED_TRACE(value.dump());
    EXPECT_FALSE(call("control", "plugin:window|set_size", {{"value", value}}).ok);
  }
  // 5e9 is beyond the 32-bit limit of 2147483647, so it must be refused instead of wrapping to
  // some other position.
  EXPECT_FALSE(call("control", "plugin:window|set_position",
                    {{"value", {{"type", "Physical"}, {"x", 5e9}, {"y", 0}}}})
                   .ok);
  // Still the height from the accepted call, so none of the refused sizes got through.
  EXPECT_EQ(w["control"]->size.height, 413u);

  // The fixture has no window with this label. The check is that the call fails, not which text it
  // fails with.
  auto missing = call("main", "plugin:window|show", {{"label", "notch"}});
  EXPECT_FALSE(missing.ok);
}

TEST_F(FrameworkCommands, MaximizeToggleAndFailuresReachThePage) {
  EXPECT_TRUE(call("main", "plugin:window|internal_toggle_maximize").ok);
  EXPECT_TRUE(w["main"]->maximized);
  EXPECT_EQ(call("main", "plugin:window|is_maximized").value, true);
  EXPECT_TRUE(call("main", "plugin:window|internal_toggle_maximize").ok);
  EXPECT_FALSE(w["main"]->maximized);
  // Failures are keyed by operation name, and the text set here has to reach the page unchanged.
  w["main"]->failures["hide"] = "no such window";
  auto a = call("main", "plugin:window|hide");
  EXPECT_FALSE(a.ok);
  EXPECT_EQ(a.value, "no such window");
}

TEST_F(FrameworkCommands, CloseRunsTheWindowEventHandlers) {
  // The handler vetoes closing for main and leaves the other windows alone, so one handler covers
  // both outcomes.
  add_window_event_handler([](Window& win, WindowEvent& e) {
    if (e.kind == WindowEventKind::CloseRequested && win.label() == "main") e.prevent_close();
  });
  // The command succeeds even though the handler kept the window open: success means that the
  // request was delivered, not that the window is gone.
  EXPECT_TRUE(call("main", "plugin:window|close").ok);
  EXPECT_FALSE(w["main"]->closed);
  EXPECT_TRUE(call("settings", "plugin:window|close").ok);
  EXPECT_TRUE(w["settings"]->closed);
}

TEST_F(FrameworkCommands, MonitorsAsJson) {
  // The full area comes first, then the work area, which is 30 pixels shorter (1050 against 1080).
  // The different heights show up if the two are swapped in the JSON.
  Monitor m{"HDMI-1", {0, 0, 1920, 1080}, {0, 0, 1920, 1050}, 1.0};
  w["popup"]->monitors = {m};
  auto list = call("popup", "plugin:window|available_monitors");
  ASSERT_TRUE(list.ok);
  EXPECT_EQ(list.value, json::parse(R"([{"name":"HDMI-1","position":{"x":0,"y":0},
    "size":{"width":1920,"height":1080},"workArea":{"position":{"x":0,"y":0},
    "size":{"width":1920,"height":1050}},"scaleFactor":1.0}])"));
  // The monitor spans 1920 pixels from 0, so x = 5000 lies on no monitor and the answer is null.
  EXPECT_EQ(call("popup", "plugin:window|monitor_from_point", {{"x", 5000}, {"y", 0}}).value,
            nullptr);
  EXPECT_EQ(call("popup", "plugin:window|primary_monitor").value["name"], "HDMI-1");
}

TEST_F(FrameworkCommands, EventsApplicationAndProcess) {
  EXPECT_TRUE(call("settings", "plugin:event|emit",
                   {{"event", "settings-changed"}, {"payload", {{"kind", "theme"}}}})
                  .ok);
  // An ASSERT, because the next lines read element 0 and would run past the end of an empty list.
  ASSERT_EQ(app.emitted.size(), 1u);
  EXPECT_EQ(app.emitted[0].event, "settings-changed");
  EXPECT_EQ(app.emitted[0].payload, (json{{"kind", "theme"}}));
  EXPECT_TRUE(call("main", "plugin:event|listen", {{"event", "clips-changed"}}).ok);
  // An emit without an event name has to be refused.
  EXPECT_FALSE(call("main", "plugin:event|emit", json::object()).ok);

  EXPECT_EQ(call("popup", "plugin:app|version").value, "2.2.1");
  EXPECT_EQ(call("popup", "plugin:app|name").value, "Corvane");
  EXPECT_EQ(call("popup", "plugin:app|identifier").value, "com.corvane.app");
  EXPECT_EQ(call("main", "plugin:window|get_all_windows").value,
            (json{"main", "popup", "settings", "control"}));

  // The fake records the exit code instead of ending the process, so the test can go on and read
  // it.
  EXPECT_TRUE(call("control", "plugin:process|exit", {{"code", 3}}).ok);
  EXPECT_EQ(app.exit_code, 3);
}

// The scheme decides, in either letter case: http, https, mailto and tel pass, while file,
// javascript and smb don't. The last case has a permitted scheme but is refused for the line break
// in it.
TEST_F(FrameworkCommands, OpenerScope) {
  struct Case {
    const char* url;
    bool opened;
  };
  for (auto c : {Case{"https://example.com/x", true}, Case{"HTTP://example.com", true},
                 Case{"mailto:a@b.c", true}, Case{"tel:+1", true},
                 Case{"file:///etc/passwd", false}, Case{"javascript:alert(1)", false},
                 Case{"smb://host/share", false}, Case{"https://example.com/\n--flag", false}}) {
    SCOPED_TRACE(c.url);
    // The application fake lives through the whole loop, so without this the count would include
    // URLs from earlier cases.
    app.opened_urls.clear();
    auto a = call("popup", "plugin:opener|open_url", {{"url", c.url}});
    EXPECT_EQ(a.ok, c.opened);
    EXPECT_EQ(app.opened_urls.size(), c.opened ? 1u : 0u);
    if (!c.opened) {
      EXPECT_EQ(a.value, std::string("Not allowed to open url ") + c.url);
    }
  }
}

TEST_F(FrameworkCommands, RevealShowsEachPathInTheFileManager) {
  fake::FakeReveal reveal;
  // Registers a local object, and TearDown doesn't reset this pointer. The test must therefore
  // reach its last line, which is why the checks between are EXPECT and not ASSERT.
  set_reveal(&reveal);
  EXPECT_TRUE(call("popup", "plugin:opener|reveal_item_in_dir", {{"path", "/tmp/a.png"}}).ok);
  EXPECT_TRUE(
      call("main", "plugin:opener|reveal_item_in_dir", {{"paths", {"/tmp/b", "/tmp/c"}}}).ok);
  // Both argument forms work, a single `path` and a list of `paths`, and the order of the list is
  // kept.
  EXPECT_EQ(reveal.revealed, (std::vector<std::string>{"/tmp/a.png", "/tmp/b", "/tmp/c"}));
  // Neither form is given here, and the next call has a number where a path belongs; both must
  // fail.
  EXPECT_FALSE(call("main", "plugin:opener|reveal_item_in_dir").ok);
  EXPECT_FALSE(call("main", "plugin:opener|reveal_item_in_dir", {{"paths", {1}}}).ok);
  reveal.fail_with = "no file manager";
  auto a = call("main", "plugin:opener|reveal_item_in_dir", {{"path", "/tmp/a"}});
  EXPECT_FALSE(a.ok);
  set_reveal(nullptr);
}

TEST_F(FrameworkCommands, ProgramCommandsWorkFromEveryWindow) {
  // Returning false says the name is unknown to the handler, and it leaves the responder unused so
  // that the router can answer. Returning true means the handler has taken the call.
  set_command_handler([](CommandCall& c) {
    if (c.name != "get_clips") return false;
    c.responder.resolve(json::array({c.window}));
    return true;
  });
  // The handler answers with the label it was given, which shows that the caller's window is
  // passed on unchanged.
  for (auto label : {"main", "popup", "settings", "control"})
    EXPECT_EQ(call(label, "get_clips").value, json::array({label}));
  // One letter off, so the handler declines it and the router's own "not found" text comes back.
  auto a = call("main", "get_clipz");
  EXPECT_FALSE(a.ok);
  EXPECT_EQ(a.value, "Command get_clipz not found");
}

}  // namespace
}  // namespace corvane::platform
