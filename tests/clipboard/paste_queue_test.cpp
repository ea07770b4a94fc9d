/*
 * Exercises the paste queue from the copied text to the key strokes that paste it. Copies enter
 * the queue while the universal_paste setting is on. Each paste step takes the front text, writes
 * it to the clipboard, releases held modifiers, sends Control+V and waits for a program to read
 * the text. The tests drive steps directly, through the worker's channel or through key presses.
 * The fakes for clipboard, keys and clock record the writes, key batches and sleeps that the
 * checks compare.
 */
#include "clipboard/paste/paste_queue.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "clipboard/capture/watcher_memory.h"
#include "clipboard/paste/paste_worker.h"
#include "clipboard/paste/universal_paste.h"
#include "windows/windows_fixture.h"

namespace corvane::clipboard {
namespace {

using namespace std::chrono_literals;
using platform::KeyRecord;
using ::testing::ElementsAre;

// "Control down", "V up": readable in failure messages.
std::vector<std::string> describe(const std::vector<KeyRecord>& batch) {
  // Indexed by the numeric value of the key, so the order must match the key enumeration and a
  // record's key must lie in 0 to 4.
  static const char* names[] = {"Shift", "Control", "Alt", "Super", "V"};
  std::vector<std::string> out;
  for (const KeyRecord& r : batch)
    out.push_back(std::string(names[int(r.key)]) + (r.down ? " down" : " up"));
  return out;
}

class PasteQueueTest : public windows::testing::WindowsTest {
 protected:
  // Takes the path of a newly copied text, with its setting check and filters, whereas
  // push_paste_queue in the tests below puts a text in directly.
  void copy(const std::string& text) { queue_copied_text(db->conn, app, text); }
};

TEST_F(PasteQueueTest, CollectsCopiedTextsOnlyWhileOn) {
  copy("before");
  EXPECT_TRUE(get_queue_items().empty());
  set_setting("universal_paste", "true");
  // Repeated texts are kept and leading spaces are preserved. The image file name and both data
  // URLs are left out, the second one even behind leading spaces.
  for (const char* t : {"a", "b", "c", "a", "  spaced", "shot.PNG", "data:image/png;base64,AAAA",
                        "  data:text/plain;base64,QQ=="})
    copy(t);
  EXPECT_THAT(get_queue_items(), ElementsAre("a", "b", "c", "a", "  spaced"));
  // One event for each text queued; the three rejected texts and the copy made while off announce
  // nothing.
  EXPECT_EQ(app.events_named("queue-updated").size(), 5u);
}

TEST_F(PasteQueueTest, OnlyTheExactTextTrueSwitchesItOn) {
  // The stored value is compared as it stands, without trimming or folding case, so each of these
  // reads as off.
  for (const char* v : {"TRUE", "1", "true "}) {
    set_setting("universal_paste", v);
    copy("x");
    EXPECT_FALSE(get_universal_paste(db)) << v;
  }
  EXPECT_TRUE(get_queue_items().empty());
}

TEST_F(PasteQueueTest, ClearAnnouncesEvenWhenEmpty) {
  clear_queue(app);
  EXPECT_THAT(event_names(), ElementsAre("queue-updated"));
  EXPECT_EQ(app.emitted[0].payload, nullptr);
}

TEST_F(PasteQueueTest, SwitchingOffEmptiesAndAnnouncesInOrder) {
  ASSERT_TRUE(set_universal_paste(app, db, true));
  for (const char* t : {"a", "b", "c"}) copy(t);
  // Drops the events of switching on and of the three copies, so the lists below hold only what
  // switching off emits.
  app.emitted.clear();
  ASSERT_TRUE(set_universal_paste(app, db, false));
  EXPECT_TRUE(get_queue_items().empty());
  // The queue is emptied and announced before the new state is, so a listener told that the mode
  // is off has already heard about the queue.
  EXPECT_THAT(event_names(), ElementsAre("queue-updated", "universal-paste-changed"));
  EXPECT_EQ(app.emitted[1].payload, nlohmann::ordered_json({{"enabled", false}}));
  EXPECT_FALSE(get_universal_paste(db));
  // Switching on leaves the queue as it is.
  push_paste_queue("kept");
  ASSERT_TRUE(set_universal_paste(app, db, true));
  EXPECT_THAT(get_queue_items(), ElementsAre("kept"));
}

class PasteStepTest : public PasteQueueTest {
 protected:
  void SetUp() override {
    PasteQueueTest::SetUp();
    // Drops any sleeps recorded by the base set-up, because the tests compare the whole list of
    // sleeps.
    clock.clear_sleeps();
  }
};

TEST_F(PasteStepTest, EmptyQueueOnlyEmitsQueueEmpty) {
  paste_next_in_queue(app);
  EXPECT_THAT(event_names(), ElementsAre("queue-empty"));
  EXPECT_TRUE(keys.sent().empty());
  EXPECT_TRUE(clock.sleeps().empty());
  // An empty queue must leave the user's clipboard alone.
  EXPECT_EQ(board.calls(platform::fake::ClipboardOp::set_text), 0);
}

TEST_F(PasteStepTest, SuccessWritesReleasesThenSendsControlV) {
  push_paste_queue("first");
  push_paste_queue("second");
  paste_next_in_queue(app);
  EXPECT_EQ(board.text(), "first");
  EXPECT_EQ(clipboard::written_text().get(), "first");
  EXPECT_FALSE(clipboard::paste_in_progress.load());
  // The three pauses of a successful step, 300 ms in all; the worker test below relies on this
  // sum.
  EXPECT_THAT(clock.sleeps(), ElementsAre(100ms, 50ms, 150ms));
  auto batches = keys.sent();
  ASSERT_EQ(batches.size(), 2u);
  // The first batch may release further keys, but it must contain these three and no key going
  // down. A modifier still held would turn Control+V into another shortcut.
  EXPECT_THAT(describe(batches[0]), ::testing::IsSupersetOf({"Shift up", "Control up", "Alt up"}));
  EXPECT_THAT(describe(batches[0]), ::testing::Each(::testing::EndsWith(" up")));
  EXPECT_THAT(describe(batches[1]), ElementsAre("Control down", "V down", "V up", "Control up"));
  // No key of the user's lands between the releases and the chord, and a
  // key borrowed for V is given back once the step is done with it.
  EXPECT_THAT(keys.holds, ElementsAre(platform::KeyHold::UntilNextBatch, platform::KeyHold::Batch));
  EXPECT_EQ(keys.give_backs, 1);
  EXPECT_THAT(event_names(), ElementsAre("queue-updated"));
  EXPECT_THAT(get_queue_items(), ElementsAre("second"));
}

TEST_F(PasteStepTest, FiveFailedWritesPutTheTextBackAtTheFront) {
  push_paste_queue("stuck");
  push_paste_queue("next");
  // Exactly as many faults as the step has attempts: a sixth write would succeed, so the call
  // count of 5 proves that it gave up.
  board.fail_next(platform::fake::ClipboardOp::set_text, 5);
  ::testing::internal::CaptureStderr();
  paste_next_in_queue(app);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Failed to set clipboard after 5 attempts\n");
  EXPECT_EQ(board.calls(platform::fake::ClipboardOp::set_text), 5);
  // Failed attempt n is followed by a pause of 20 x n ms, the fifth one included.
  EXPECT_THAT(clock.sleeps(), ElementsAre(20ms, 40ms, 60ms, 80ms, 100ms));
  EXPECT_THAT(get_queue_items(), ElementsAre("stuck", "next"));
  EXPECT_THAT(event_names(), ElementsAre("queue-updated"));
  // No keys go out after a failed write, since Control+V would paste whatever the clipboard held
  // before.
  EXPECT_TRUE(keys.sent().empty());
  EXPECT_FALSE(clipboard::paste_in_progress.load());
  EXPECT_EQ(clipboard::written_text().get(), "stuck");
}

// A text leaves the queue only once its Control+V went out and a program
// took it; otherwise the next press pastes it again.
TEST_F(PasteStepTest, ATextStaysFirstUntilItsPasteWasSentAndTaken) {
  push_paste_queue("first");
  push_paste_queue("second");
  ::testing::internal::CaptureStderr();
  // The clipboard write succeeds here and only the key strokes fail, so the write alone must not
  // remove the text.
  keys.fail = true;
  paste_next_in_queue(app);
  EXPECT_THAT(get_queue_items(), ElementsAre("first", "second")) << "the chord did not go out";
  keys.fail = false;
  // Now the keys go out but the fake reports no read of the text, which the step treats as not
  // pasted.
  board.script_text_reads(false);
  paste_next_in_queue(app);
  EXPECT_THAT(get_queue_items(), ElementsAre("first", "second")) << "no program took it";
  EXPECT_THAT(::testing::internal::GetCapturedStderr(),
              ::testing::AllOf(::testing::HasSubstr("could not be sent"),
                               ::testing::HasSubstr("no program took")));
  // Neither failed step changed the queue, so neither announced it.
  EXPECT_TRUE(event_names().empty());
  board.script_text_reads(true);
  paste_next_in_queue(app);
  EXPECT_THAT(get_queue_items(), ElementsAre("second"));
  EXPECT_THAT(event_names(), ElementsAre("queue-updated"));
}

// The target took the text after the step stopped waiting: the next press
// does not paste it a second time.
TEST_F(PasteStepTest, AReadThatCameLateCountsBeforeTheNextPaste) {
  push_paste_queue("slow to be taken");
  push_paste_queue("next");
  board.script_text_reads(false);
  ::testing::internal::CaptureStderr();
  paste_next_in_queue(app);
  ::testing::internal::GetCapturedStderr();
  EXPECT_THAT(get_queue_items(), ElementsAre("slow to be taken", "next"));
  // Reports the read after the first step has returned, as a slow program would cause it.
  board.add_text_read();
  board.script_text_reads(true);
  paste_next_in_queue(app);
  EXPECT_EQ(board.text(), "next");
  EXPECT_TRUE(get_queue_items().empty());
  // One event for dropping the text that was read late and one for pasting "next", both within the
  // second step.
  EXPECT_THAT(event_names(), ElementsAre("queue-updated", "queue-updated"));
}

// What the user clears while a text is being pasted stays cleared.
TEST_F(PasteStepTest, AQueueClearedDuringAPasteStaysEmpty) {
  push_paste_queue("being pasted");
  push_paste_queue("waiting");
  keys.on_send = [this] {
    keys.on_send = nullptr;
    clear_queue(app);
    push_paste_queue("queued after the clear");
  };
  paste_next_in_queue(app);
  // The step finishes after the clear and must not simply remove the front entry, which by then is
  // a different text.
  EXPECT_THAT(get_queue_items(), ElementsAre("queued after the clear"));
  keys.on_send = nullptr;
}

TEST_F(PasteStepTest, AWriteThatSucceedsOnARetryPastes) {
  push_paste_queue("late");
  board.fail_next(platform::fake::ClipboardOp::set_text, 2);
  paste_next_in_queue(app);
  // Two failed attempts add 20 and 40 ms, and then the usual three pauses of a successful step
  // follow.
  EXPECT_THAT(clock.sleeps(), ElementsAre(20ms, 40ms, 100ms, 50ms, 150ms));
  EXPECT_EQ(board.text(), "late");
  EXPECT_EQ(keys.sent().size(), 2u);
}

TEST_F(PasteStepTest, WorkerPastesRequestsInOrderOneStepAtATime) {
  for (const char* t : {"a", "b", "c"}) push_paste_queue(t);
  PasteChannel channel;
  // One request more than there are texts, so the fourth step finds the queue empty and emits
  // "queue-empty".
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(channel.send(&app));
  // Closing refuses new requests but keeps those already sent. The worker loop runs on the test's
  // own thread, so it must be able to end.
  channel.close();
  EXPECT_FALSE(channel.send(&app));
  paste_worker_thread(channel);  // ends when the closed channel is drained
  EXPECT_EQ(board.calls(platform::fake::ClipboardOp::set_text), 3);
  EXPECT_EQ(board.text(), "c");
  EXPECT_EQ(keys.sent().size(), 6u);
  // Three successful steps of 300 ms each; the step on the empty queue does not sleep.
  EXPECT_EQ(clock.slept(), 900ms);
  EXPECT_THAT(event_names(),
              ElementsAre("queue-updated", "queue-updated", "queue-updated", "queue-empty"));
}

TEST_F(PasteStepTest, AWaitingRequestKeepsTheWatcherWaitingBetweenSteps) {
  for (const char* t : {"a", "b"}) push_paste_queue(t);
  PasteChannel channel;
  ASSERT_TRUE(channel.send(&app));
  // The request is still in the channel, and the step can see it there through the pointer, so it
  // leaves the flag set when it ends.
  paste_next_in_queue(app, &channel);
  EXPECT_TRUE(clipboard::paste_in_progress.load());  // "a" is never read as a new copy
  // Takes the waiting request out, so the next step finds nothing waiting and clears the flag.
  ASSERT_EQ(channel.receive(), &app);
  paste_next_in_queue(app, &channel);
  EXPECT_FALSE(clipboard::paste_in_progress.load());
  // A step that finds the queue empty ends what the step before left set.
  clipboard::paste_in_progress.store(true);
  paste_next_in_queue(app, &channel);
  EXPECT_FALSE(clipboard::paste_in_progress.load());
}

TEST_F(PasteStepTest, PressesLessThan90msAfterThePreviousOneAreDropped) {
  // Presses at 0, 100, 150 and 300 ms: 150 is only 50 ms after 100.
  std::vector<bool> sent;
  for (auto gap : {0ms, 100ms, 50ms, 150ms}) {
    clock.advance(gap);
    sent.push_back(request_paste_next(app));
  }
  EXPECT_THAT(sent, ElementsAre(true, true, false, true));
  // A long series of quick presses is dropped after its first press.
  std::vector<bool> series;
  // The gap is measured from the previous press even if that one was dropped. The third press
  // comes 160 ms after the accepted one but 80 ms after a dropped one, so it is dropped too.
  for (int i = 0; i < 5; ++i) {
    clock.advance(i == 0 ? 1s : 80ms);
    series.push_back(request_paste_next(app));
  }
  EXPECT_THAT(series, ElementsAre(true, false, false, false, false));
  EXPECT_EQ(threads.size(), 1u);  // one worker, started by the first request
}

}  // namespace
}  // namespace corvane::clipboard
