#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "notch/queue_view.h"

namespace corvane::notch {
namespace {

std::string repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

TEST(NotchQueueTest, LabelsAreTrimmedThenCutByCharacters) {
  const std::string emoji = "\xF0\x9F\x8E\x89";
  struct Case {
    const char* name;
    std::string text;
    std::string label;
  };
  const Case cases[] = {
      {"100 characters", repeat("ab", 50), repeat("ab", 24)},
      {"exactly 48", repeat("x", 48), repeat("x", 48)},
      {"48 emoji", repeat(emoji, 48), repeat(emoji, 48)},
      {"49 emoji", repeat(emoji, 49), repeat(emoji, 48)},
      {"leading blank lines", "\n\n  \t" + repeat("y", 60), repeat("y", 48)},
      {"a space kept at the cut", repeat("z", 47) + " tail  ", repeat("z", 47) + " "},
      {"trailing blanks go before the cut", "short\u3000\u00a0 ", "short"},
      {"inner line breaks stay", " a\nb ", "a\nb"},
      {"only white space", " \t\u2028\n", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto q = make_notch_queue(std::vector<std::string>{c.text});
    ASSERT_EQ(q.items.size(), 1u);
    EXPECT_EQ(q.items[0], c.label);
  }
}

TEST(NotchQueueTest, TheFirstEightInQueueOrderAndTheWholeLength) {
  std::vector<std::string> queued;
  for (int i = 0; i < 20; ++i) queued.push_back("text " + std::to_string(i));
  auto q = make_notch_queue(queued);
  ASSERT_EQ(q.items.size(), 8u);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(q.items[i], "text " + std::to_string(i));
  EXPECT_EQ(q.len, 20u);

  auto three = make_notch_queue(std::vector<std::string>{"same", "same", "  "});
  EXPECT_EQ(notch_queue_to_json(three), R"({"items":["same","same",""],"len":3})");
}

TEST(NotchQueueTest, AnEmptyQueue) {
  EXPECT_EQ(notch_queue_to_json(make_notch_queue({})), R"({"items":[],"len":0})");
}

}  // namespace
}  // namespace corvane::notch
