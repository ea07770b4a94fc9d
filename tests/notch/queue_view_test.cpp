/*
 * Checks the view of the paste queue that the island shows: trimmed, shortened labels of the first
 * texts plus the full length. Tests fill the process-wide queue, read the view and compare it or
 * its JSON. The last one measures allocations through the command itself.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "allocation_count.h"
#include "app/command_table.h"
#include "clipboard/paste/paste_queue.h"
#include "notch/queue_view.h"

namespace corvane::notch {
namespace {

std::string repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// The island's view of the paste queue as it holds `texts`, front first.
struct NotchQueueTest : ::testing::Test {
  // The queue is shared by the whole process, so it is emptied on both sides of a test.
  void SetUp() override { clipboard::empty_paste_queue(); }
  void TearDown() override { clipboard::empty_paste_queue(); }

  NotchQueue view_of(const std::vector<std::string>& texts) {
    clipboard::empty_paste_queue();
    for (const std::string& t : texts) clipboard::push_paste_queue(t);
    return get_notch_queue();
  }
};

TEST_F(NotchQueueTest, LabelsAreTrimmedThenCutByCharacters) {
  const std::string emoji = "\xF0\x9F\x8E\x89";
  struct Case {
    const char* name;
    std::string text;
    std::string label;
  };
  // Trimming comes before the cut, and the cut counts characters, not bytes: 48 emoji take 192
  // bytes and stay whole. With 47 z's and " tail", the 48th character is the space, and it stays
  // because nothing is trimmed afterwards.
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
    auto q = view_of({c.text});
    ASSERT_EQ(q.items.size(), 1u);
    EXPECT_EQ(q.items[0], c.label);
  }
}

TEST_F(NotchQueueTest, TheFirstEightInQueueOrderAndTheWholeLength) {
  std::vector<std::string> queued;
  for (int i = 0; i < 20; ++i) queued.push_back("text " + std::to_string(i));
  auto q = view_of(queued);
  ASSERT_EQ(q.items.size(), 8u);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(q.items[i], "text " + std::to_string(i));
  EXPECT_EQ(q.len, 20u);

  // Duplicates stay separate, and a text of blanks keeps its place with an empty label.
  auto three = view_of({"same", "same", "  "});
  EXPECT_EQ(notch_queue_to_json(three), R"({"items":["same","same",""],"len":3})");
  // Reading the view takes nothing off the queue.
  EXPECT_EQ(get_notch_queue(), three);
  EXPECT_EQ(clipboard::get_queue_items().size(), 3u);
}

TEST_F(NotchQueueTest, AnEmptyQueue) {
  EXPECT_EQ(notch_queue_to_json(view_of({})), R"({"items":[],"len":0})");
}

// The command copies the labels, never the queued texts themselves: with a
// megabyte in each of twenty queued texts it allocates a few kilobytes.
TEST_F(NotchQueueTest, TheCommandCopiesOnlyTheLabels) {
  for (int i = 0; i < 20; ++i) clipboard::push_paste_queue(std::string(1 << 20, char('a' + i)));
  const app::CommandSpec* spec = app::find_command("get_notch_queue");
  ASSERT_NE(spec, nullptr);
  // Built before the count starts, so its own allocations are left out.
  platform::CommandCall call{"main", "get_notch_queue", nlohmann::ordered_json::object(), {}};
  corvane::testing::start_allocation_count();
  auto answer = spec->binding(call);
  // Stopped before the assertions, which may allocate as well.
  const std::size_t allocated = corvane::testing::stop_allocation_count();
  ASSERT_TRUE(answer) << answer.error;
  EXPECT_EQ((*answer)["len"], 20);
  // Item 7 was filled with 'a' + 7, which is 'h'.
  EXPECT_EQ((*answer)["items"][7], std::string(48, 'h'));
  // The limit is 65,536 bytes against 20 MiB queued, so copying even one text would exceed it.
  EXPECT_LT(allocated, std::size_t{64} << 10);
}

}  // namespace
}  // namespace corvane::notch
