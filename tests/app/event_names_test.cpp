// The native side and the pages name the same events: a name added, dropped
// or spelled differently on one side only would be an event nobody hears.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "base/event_names.h"

namespace corvane {
namespace {

// A file that can't be opened is a non-fatal failure here: the function goes on and returns an
// empty string, and the ASSERT checks in the callers then end the test.
std::string read_page_file(const std::string& relative) {
  std::ifstream file(std::string(CORVANE_SOURCE_DIR) + "/ui/src/lib/platform/" + relative);
  EXPECT_TRUE(file) << relative;
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// The quoted values of `key: 'value'` entries in `text`.
std::vector<std::string> quoted_values(const std::string& text) {
  std::vector<std::string> values;
  // Sees single-quoted values alone, so an entry written with double quotes would be missing from
  // the result and the comparison would fail.
  std::regex entry(R"(\w+\s*:\s*'([^']*)')");
  for (std::sregex_iterator it(text.begin(), text.end(), entry), end; it != end; ++it)
    values.push_back((*it)[1]);
  return values;
}

std::vector<std::string> sorted(std::vector<std::string> names) {
  std::sort(names.begin(), names.end());
  return names;
}

TEST(EventNames, ThePagesListTheSameAppEventsAsTheNativeSide) {
  std::string page = read_page_file("event-names.ts");
  auto start = page.find("EVENTS = {");
  ASSERT_NE(start, std::string::npos);
  // The list ends at the first closing brace, so it has to stay flat: a nested object would cut it
  // short.
  auto end = page.find('}', start);
  ASSERT_NE(end, std::string::npos);
  std::vector<std::string> page_names = quoted_values(page.substr(start, end - start));

  std::vector<std::string> native(events::kAppEvents.begin(), events::kAppEvents.end());
  EXPECT_EQ(sorted(page_names), sorted(native));
  // The comparison above would pass if both sides held the same name twice. Sorting puts equal
  // names next to each other, where adjacent_find sees them.
  auto unique = sorted(native);
  EXPECT_EQ(std::adjacent_find(unique.begin(), unique.end()), unique.end()) << "a name twice";
}

TEST(EventNames, ThePagesNameTheWindowEventsAsTheNativeSide) {
  std::string page = read_page_file("window.ts");
  struct Case {
    const char* page_constant;
    std::string_view native;
  };
  for (const Case& c :
       {Case{"FOCUS_EVENT", events::kWindowFocus}, Case{"RESIZE_EVENT", events::kWindowResize}}) {
    std::smatch m;
    // Spacing and quotes must match exactly, as in `export const FOCUS_EVENT = '...'`; a type
    // annotation before the equals sign would not match.
    std::regex declared(std::string("export const ") + c.page_constant + R"( = '([^']*)')");
    ASSERT_TRUE(std::regex_search(page, m, declared)) << c.page_constant;
    EXPECT_EQ(m[1].str(), c.native) << c.page_constant;
  }
}

}  // namespace
}  // namespace corvane
