/*
 * Checks the clipboard readers and the baseline reset against a scripted clipboard and clock, so
 * retries are counted and their waits recorded rather than guessed. The reader tests fix when an
 * attempt is final and when it is repeated. The baseline tests fill the process-wide watcher cells
 * with known values, run the reset, and check which cells took the clipboard's state and which
 * kept their own.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "clipboard/capture/baseline.h"
#include "clipboard/capture/readers.h"
#include "clipboard/capture/watcher_memory.h"
#include "clipboard/clipboard_fixture.h"
#include "clipboard/codecs/image_hash.h"

namespace corvane::clipboard {
namespace {

using namespace std::chrono_literals;
using platform::fake::ClipboardOp;
using Sleeps = std::vector<std::chrono::milliseconds>;

const platform::RgbaImage two_pixels{2, 1, {1, 2, 3, 4, 5, 6, 7, 8}};

class Readers : public FakeDesktop {};

TEST_F(Readers, TextIsReturnedUntrimmed) {
  board_.hold_text("  hello\n");
  EXPECT_EQ(read_clipboard_text(), "  hello\n");
  EXPECT_EQ(board_.calls(ClipboardOp::get_text), 1);
  EXPECT_TRUE(clock_.sleeps().empty());
}

TEST_F(Readers, BlankTextIsNoneAfterOneAttempt) {
  // No-break and ideographic spaces count as blank along with the ASCII ones. A blank read is a
  // final answer, so unlike a missing format it costs no retry.
  board_.hold_text(" \r\n\t\u00A0\u3000");
  EXPECT_EQ(read_clipboard_text(), std::nullopt);
  EXPECT_EQ(board_.calls(ClipboardOp::get_text), 1);
  EXPECT_TRUE(clock_.sleeps().empty());
}

TEST_F(Readers, AbsentFormatMakesFourAttemptsOverSixtyMilliseconds) {
  board_.hold_image(two_pixels);
  EXPECT_EQ(read_clipboard_text(), std::nullopt);
  EXPECT_EQ(board_.calls(ClipboardOp::get_text), 4);
  // Four attempts have three waits between them, 12 + 20 + 28 = 60 ms, and none after the last.
  EXPECT_EQ(clock_.sleeps(), (Sleeps{12ms, 20ms, 28ms}));

  // Clears the text reader's waits so that the 60 ms below belongs to the image reader alone.
  clock_.clear_sleeps();
  board_.hold_text("only text");
  EXPECT_EQ(read_clipboard_image(), std::nullopt);
  EXPECT_EQ(board_.calls(ClipboardOp::get_image), 4);
  EXPECT_EQ(clock_.slept(), 60ms);
}

TEST_F(Readers, AFormatTheOwnerDoesNotListIsNoneAtOnce) {
  // With the offered formats listed, a reader can tell that its format is absent without
  // attempting a read, so neither calls nor waits are expected.
  board_.list_offers(true);
  board_.hold_image(two_pixels);
  EXPECT_EQ(read_clipboard_text(), std::nullopt);
  EXPECT_EQ(board_.calls(ClipboardOp::get_text), 0);
  board_.hold_text("only text");
  EXPECT_EQ(read_clipboard_image(), std::nullopt);
  EXPECT_EQ(board_.calls(ClipboardOp::get_image), 0);
  EXPECT_TRUE(clock_.sleeps().empty());
  // A listed format whose read fails still climbs the ladder.
  board_.fail_next(ClipboardOp::get_text, 2);
  EXPECT_EQ(read_clipboard_text(), "only text");
  EXPECT_EQ(clock_.sleeps(), (Sleeps{12ms, 20ms}));
}

TEST_F(Readers, FailedAttemptsAreRetriedUntilOneSucceeds) {
  board_.hold(std::string("both"), two_pixels);
  board_.fail_next(ClipboardOp::get_text, 3);
  board_.fail_next(ClipboardOp::get_image, 1);
  EXPECT_EQ(read_clipboard_text(), "both");
  auto image = read_clipboard_image();
  ASSERT_TRUE(image);
  EXPECT_EQ(image->rgba, two_pixels.rgba);
  // Three failed text reads use the whole ladder, then the image reader starts again from 12 ms:
  // each call has its own ladder.
  EXPECT_EQ(clock_.sleeps(), (Sleeps{12ms, 20ms, 28ms, 12ms}));
}

TEST_F(Readers, ZeroSizedImageIsStillAnImage) {
  board_.hold_image({0, 0, {}});
  auto image = read_clipboard_image();
  ASSERT_TRUE(image);
  EXPECT_EQ(image->width, 0u);
}

class Baseline : public FakeDesktop {
 protected:
  // The cells outlive each test, so they are all set here. Distinct values such as "before" and 9
  // let a test tell a cell left alone from one overwritten.
  void SetUp() override {
    FakeDesktop::SetUp();
    last_seen_seq().set(0);
    last_seen_text().set("before");
    last_seen_image_hash().set(0);
    written_text().set("written");
    deleted_seq().set(9);
  }
};

TEST_F(Baseline, OnlyAnImageKeepsTheTextAndRecordsTheHash) {
  board_.set_sequence(41);
  board_.hold_image(two_pixels);
  reset_clipboard_baseline();
  EXPECT_EQ(last_seen_seq().get(), 41u);
  EXPECT_EQ(last_seen_text().get(), "before");
  EXPECT_EQ(last_seen_image_hash().get(), image_hash(two_pixels.rgba));
  EXPECT_EQ(written_text().get(), "written");
  EXPECT_EQ(deleted_seq().get(), 9u);
}

TEST_F(Baseline, TextAndImageAreBothRecorded) {
  board_.set_sequence(7);
  board_.hold(std::string(" copied "), two_pixels);
  reset_clipboard_baseline();
  EXPECT_EQ(last_seen_text().get(), " copied ");
  EXPECT_EQ(last_seen_image_hash().get(), image_hash(two_pixels.rgba));
  EXPECT_EQ(last_seen_seq().get(), 7u);
}

TEST_F(Baseline, SequenceReadAfterTheReadsWinsAndZeroIsNeverStored) {
  board_.set_sequence(5);
  // The number is asked for twice. Here the first answer is 0 and the second 5, so 5 replaces the
  // 3 stored below.
  board_.fail_next(ClipboardOp::sequence_number, 1);  // the first read answers 0
  board_.hold_text("x");
  last_seen_seq().set(3);
  reset_clipboard_baseline();
  EXPECT_EQ(board_.calls(ClipboardOp::sequence_number), 2);
  EXPECT_EQ(last_seen_seq().get(), 5u);

  // Now both answers are 0, and the stored 5 must survive.
  board_.set_sequence(0);
  reset_clipboard_baseline();
  EXPECT_EQ(last_seen_seq().get(), 5u);
}

TEST_F(Baseline, EmptyClipboardChangesNoContentCell) {
  board_.clear();
  last_seen_image_hash().set(77);
  reset_clipboard_baseline();
  EXPECT_EQ(last_seen_text().get(), "before");
  EXPECT_EQ(last_seen_image_hash().get(), 77u);
  // Each reader waits 60 ms in vain, 120 ms together.
  EXPECT_EQ(clock_.slept(), 120ms);  // both readers gave up
}

}  // namespace
}  // namespace corvane::clipboard
