/*
 * Pins down the fake clipboard and clock, on whose exact counts and times other tests depend.
 * Content can be placed without counting as a write, and faults are scripted per operation for a
 * given number of calls. Time is moved by sleeping or by an explicit advance.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "platform/fake/fake_clipboard.h"
#include "platform/fake/fake_clock.h"

namespace corvane::platform::fake {
namespace {

using namespace std::chrono_literals;

// The scripted clipboard stands in for the system one in every clipboard
// test: what it holds, how writes move the sequence number, scripted faults.
TEST(FakeClipboard, WritesReplaceContentAndMoveTheSequence) {
  FakeClipboard board;
  board.set_sequence(10);
  board.hold(std::string("text"), RgbaImage{1, 1, {1, 2, 3, 4}});
  ASSERT_TRUE(board.get_text());
  ASSERT_TRUE(board.get_image());
  EXPECT_EQ(board.sequence_number(), 10u);  // holding is not a write

  ASSERT_TRUE(board.set_image(RgbaImage{1, 1, {9, 9, 9, 9}}));
  EXPECT_EQ(board.sequence_number(), 11u);
  EXPECT_FALSE(board.get_text());
  EXPECT_EQ(board.get_image()->rgba, (std::vector<std::uint8_t>{9, 9, 9, 9}));

  ASSERT_TRUE(board.set_text("new"));
  EXPECT_EQ(board.sequence_number(), 12u);
  EXPECT_FALSE(board.get_image());

  // A sequence number of 0 is not advanced by writes, so it stays 0 through a successful set_text.
  board.set_sequence(0);
  ASSERT_TRUE(board.set_text("again"));
  EXPECT_EQ(board.sequence_number(), 0u);
}

TEST(FakeClipboard, FailsTheScriptedAttemptsAndCountsEveryCall) {
  FakeClipboard board;
  board.hold_text("x");
  board.fail_next(ClipboardOp::set_text, 2, "locked by another program");
  EXPECT_EQ(board.set_text("a").error, "locked by another program");
  EXPECT_EQ(board.set_text("b").error, "locked by another program");
  EXPECT_TRUE(board.set_text("c"));
  EXPECT_EQ(board.text(), "c");
  // Two scripted failures plus one success: failed calls are counted too.
  EXPECT_EQ(board.calls(ClipboardOp::set_text), 3);

  board.fail_next(ClipboardOp::sequence_number, 1);
  // A scripted failure of this query shows as 0 rather than as an error, and the call after it
  // reads the real number again. In the same way a failed is_hidden below reads as false.
  EXPECT_EQ(board.sequence_number(), 0u);
  EXPECT_NE(board.sequence_number(), 0u);

  board.set_hidden(true);
  board.fail_next(ClipboardOp::is_hidden, 1);
  EXPECT_FALSE(board.is_hidden());
  EXPECT_TRUE(board.is_hidden());
  // The text() call above looks at the content without counting as a get_text.
  EXPECT_EQ(board.calls(ClipboardOp::get_text), 0);
}

TEST(FakeClock, SleepingAdvancesBothClocksAndIsRecorded) {
  FakeClock clock;
  const auto mono = clock.monotonic_now();
  const auto wall = clock.wall_now();
  clock.sleep_for(12ms);
  clock.advance(3s);
  clock.sleep_for(20ms);
  // 12 + 3000 + 20 ms. An advance moves both clocks but is not listed as a sleep, so slept() is 12
  // + 20 = 32 ms.
  EXPECT_EQ(clock.monotonic_now() - mono, 3032ms);
  EXPECT_EQ(clock.wall_now() - wall, 3032ms);
  EXPECT_EQ(clock.sleeps(), (std::vector<std::chrono::milliseconds>{12ms, 20ms}));
  EXPECT_EQ(clock.slept(), 32ms);
}

}  // namespace
}  // namespace corvane::platform::fake
