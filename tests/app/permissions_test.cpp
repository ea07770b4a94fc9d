/*
 * Checks the permission table that build_permissions() returns, from two sides. One test counts
 * the raw grants and sorts them by their set of windows, while the other asks allows() about
 * single commands through granted(), which turns the answers for four window labels into a set. A
 * last test covers the separate URL check for the opener. Each test builds its own table, so no
 * state passes between them.
 */
#include <gtest/gtest.h>

#include <set>

#include "app/permissions.h"

namespace corvane::app {
namespace {

using Windows = std::set<std::string>;

// Asks about four fixed labels, so a grant to some other label would not show here; the group
// counts, which add up to 113, would catch it.
Windows granted(const platform::Permissions& p, const std::string& command) {
  Windows out;
  for (const char* w : {"main", "popup", "settings", "control"})
    if (p.allows(command, w)) out.insert(w);
  return out;
}

TEST(Permissions, HoldsOneHundredThirteenDistinctGrants) {
  auto p = build_permissions();
  EXPECT_EQ(p.grants.size(), 113u);
  std::set<std::string> names;
  for (auto& g : p.grants) {
    // A command granted twice would leave this set smaller than the list, so the two sizes must
    // agree.
    names.insert(g.command);
    EXPECT_TRUE(g.command.starts_with("plugin:")) << g.command;
    EXPECT_NE(g.command.find('|'), std::string::npos) << g.command;
  }
  EXPECT_EQ(names.size(), 113u);
  std::map<Windows, int> by_group;
  // The window list becomes a set first, so its order does not matter. The groups below must use
  // up the whole table: 98 + 11 + 3 + 1 = 113.
  for (auto& g : p.grants) ++by_group[Windows(g.windows.begin(), g.windows.end())];
  EXPECT_EQ((by_group[{"main", "popup", "settings", "control"}]), 98);
  EXPECT_EQ((by_group[{"main", "settings", "control"}]), 11);
  EXPECT_EQ(by_group[{"control"}], 3);
  EXPECT_EQ(by_group[{"popup"}], 1);
}

TEST(Permissions, WindowsGetExactlyTheirGroups) {
  auto p = build_permissions();
  const Windows all{"main", "popup", "settings", "control"};
  const Windows no_popup{"main", "settings", "control"};
  const std::pair<const char*, Windows> table[] = {
      {"plugin:event|emit", all},
      {"plugin:window|hide", all},
      {"plugin:window|start_dragging", all},
      {"plugin:opener|open_url", all},
      {"plugin:app|version", all},
      {"plugin:process|exit", no_popup},
      {"plugin:process|restart", no_popup},
      {"plugin:updater|check", no_popup},
      {"plugin:updater|download_and_install", no_popup},
      {"plugin:window|minimize", no_popup},
      {"plugin:window|maximize", no_popup},
      {"plugin:window|close", no_popup},
      {"plugin:window|set_size", {"control"}},
      {"plugin:window|set_position", {"control"}},
      {"plugin:window|set_always_on_top", {"control"}},
      {"plugin:window|set_ignore_cursor_events", {"popup"}},
      // Not in the table: refused everywhere, also with a different case.
      {"plugin:window|set_fullscreen", {}},
      {"plugin:Window|hide", {}},
      {"plugin:window|hide ", {}},
      {"get_clips", {}},
  };
  for (auto& [command, windows] : table) {
    SCOPED_TRACE(command);
    EXPECT_EQ(granted(p, command), windows);
  }
  // Labels are compared with their case, and a label without grants is refused even for a command
  // the four windows share.
  EXPECT_FALSE(p.allows("plugin:window|hide", "Main"));
  EXPECT_FALSE(p.allows("plugin:window|hide", "notch"));
}

TEST(Permissions, OpenerScopeAllowsFourSchemes) {
  auto p = build_permissions();
  // A web address needs the slashes too: "https:example.com" is refused, while "mailto:" and
  // "tel:" pass without them.
  const std::pair<const char*, bool> table[] = {
      {"https://example.com/a?b", true},
      {"http://example.com", true},
      {"mailto:someone@example.com", true},
      {"tel:+123", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"ftp://example.com", false},
      {"https:example.com", false},
      {"", false},
  };
  for (auto& [url, ok] : table) {
    SCOPED_TRACE(url);
    EXPECT_EQ(p.opener_allows(url), ok);
  }
}

}  // namespace
}  // namespace corvane::app
