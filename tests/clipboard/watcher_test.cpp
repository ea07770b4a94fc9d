#include <gtest/gtest.h>

#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>

#include "clipboard/capture/baseline.h"
#include "clipboard/capture/pause.h"
#include "clipboard/codecs/data_url.h"
#include "clipboard/codecs/image_codec.h"
#include "clipboard/codecs/image_hash.h"
#include "clipboard/paste/write_back.h"
#include "test_images.h"
#include "watcher_fixture.h"

namespace corvane::clipboard {
namespace {

using namespace std::chrono_literals;
using testing::pattern_image;
using Clips = std::vector<std::pair<std::string, std::string>>;

// The watcher clears the self-write flag from a timer thread of its own.
void wait_for_self_write_to_clear() {
  while (self_write_flag.load()) std::this_thread::yield();
}

TEST_F(WatcherTest, ClipboardAtStartIsNotStored) {
  copy("already there", pattern_image(2, 2));
  reset_clipboard_baseline();
  poll(5);
  EXPECT_TRUE(clips().empty());
}

TEST_F(WatcherTest, TextIsClassifiedStoredAnnouncedAndQueued) {
  copy("https://example.com");
  poll();
  EXPECT_EQ(clips(), (Clips{{"https://example.com", "link"}}));
  EXPECT_EQ(clips_changed(), 1u);
  EXPECT_EQ(app_.garbage_requests, 1);
  EXPECT_EQ(enqueued_, std::vector<std::string>{"https://example.com"});
  poll(3);  // nothing moved: nothing more
  EXPECT_EQ(clips().size(), 1u);
}

TEST_F(WatcherTest, SameTextRepeatsWithinOneSecondAreDropped) {
  copy("  hello  ");
  poll();
  copy("  hello  ");  // a new copy, 160 ms later
  poll();
  EXPECT_EQ(clip_texts(), std::vector<std::string>{"  hello  "});
  clock_.advance(1s);
  copy("  hello  ");
  poll();
  EXPECT_EQ(clip_texts(), (std::vector<std::string>{"  hello  ", "  hello  "}));
}

TEST_F(WatcherTest, SequenceNumberZeroFallsBackToContent) {
  board_.set_sequence(0);
  board_.hold_text("one");
  poll();
  poll(3);
  clock_.advance(2s);
  poll();  // same content, no real change: never stored again
  board_.hold_text("two");
  poll();
  EXPECT_EQ(clip_texts(), (std::vector<std::string>{"one", "two"}));
}

TEST_F(WatcherTest, BlankTextIsNothingReadableAndGivenUpAfterFourTries) {
  copy(" \n\t ");
  for (int i = 0; i < 3; ++i) {
    clock_.clear_sleeps();
    poll();
    EXPECT_EQ(clock_.sleeps().back(), 40ms);
  }
  poll();  // the fourth empty try records the number
  EXPECT_EQ(last_seen_seq().get(), seq_);
  clock_.clear_sleeps();
  poll();
  EXPECT_EQ(clock_.sleeps(), std::vector<std::chrono::milliseconds>{100ms});  // idle
  EXPECT_TRUE(clips().empty());
}

TEST_F(WatcherTest, ImageBecomesOneImageClipWithTheSamePixels) {
  const auto image = pattern_image(7, 5);
  copy(std::nullopt, image);
  poll();
  ASSERT_EQ(clips().size(), 1u);
  EXPECT_EQ(clips()[0].second, "image");
  auto bytes = decode_image_data_url(clips()[0].first);
  ASSERT_TRUE(bytes);
  auto decoded = decode_image_bytes(*bytes);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->rgba, image.rgba);
  EXPECT_TRUE(enqueued_.empty());
}

TEST_F(WatcherTest, TextWithImageStoresTheImageAndQueuesTheText) {
  copy("photo.png", pattern_image(3, 3));
  poll();
  EXPECT_EQ(clips().size(), 1u);
  EXPECT_EQ(clips()[0].second, "image");
  EXPECT_EQ(enqueued_, std::vector<std::string>{"photo.png"});
  EXPECT_EQ(last_seen_text().get(), "photo.png");
}

TEST_F(WatcherTest, SameImageAgainWithNewTextOnlyQueuesTheText) {
  const auto image = pattern_image(3, 3);
  copy(std::nullopt, image);
  poll();
  copy("caption", image);
  poll();
  EXPECT_EQ(clips().size(), 1u);
  EXPECT_EQ(enqueued_, std::vector<std::string>{"caption"});
}

TEST_F(WatcherTest, ImageRepeatAfterDeleteIsARealChange) {
  const auto image = pattern_image(4, 4);
  copy(std::nullopt, image);
  poll();
  // The clip was deleted while the image was on the clipboard.
  deleted_seq().set(seq_);
  deleted_image_hash().set(image_hash(image.rgba));
  copy(std::nullopt, image);  // copied again at once
  poll();
  EXPECT_EQ(clips().size(), 2u);
}

TEST_F(WatcherTest, TextRepeatAfterDeleteNeedsTheRepeatWindow) {
  copy("gone");
  poll();
  deleted_seq().set(seq_);
  copy("gone");
  poll();
  EXPECT_EQ(clips().size(), 1u);  // within 1 s of the last text event
  clock_.advance(1s);
  copy("gone");
  poll();
  EXPECT_EQ(clips().size(), 2u);
}

TEST_F(WatcherTest, OwnTextWriteIsNotCapturedButALaterCopyIs) {
  ASSERT_TRUE(copy_clip("mine"));
  wait_for_self_write_to_clear();
  poll(3);
  EXPECT_TRUE(clips().empty());
  EXPECT_EQ(written_text().get(), "");  // the write was recognised
  clock_.advance(1100ms);
  copy("mine");  // the user copies it in another application
  poll();
  EXPECT_EQ(clip_texts(), std::vector<std::string>{"mine"});
}

TEST_F(WatcherTest, OwnImageWriteIsNotCaptured) {
  const auto image = pattern_image(5, 5);
  auto url = image_to_png_data_url(image);
  ASSERT_TRUE(url);
  ASSERT_TRUE(copy_clip(*url));
  wait_for_self_write_to_clear();
  EXPECT_EQ(board_.image()->rgba, image.rgba);
  poll(3);
  EXPECT_TRUE(clips().empty());
}

TEST_F(WatcherTest, WatcherWaitsWhileWritesAreInProgress) {
  paste_in_progress = true;
  copy("queued text");
  poll(3);
  EXPECT_TRUE(clips().empty());
  EXPECT_NE(last_seen_seq().get(), seq_);  // recognised after the paste, not skipped
  paste_in_progress = false;
  poll();
  EXPECT_EQ(clips().size(), 1u);
}

TEST_F(WatcherTest, ImageFileNameIsHeldForTheRunWindow) {
  copy("Screenshot 2024.png");
  poll();
  EXPECT_TRUE(clips().empty());
  clock_.advance(500ms);
  poll();
  EXPECT_TRUE(clips().empty());
  clock_.advance(400ms);  // 900 ms since the run began, plus the polls' own time
  poll();
  EXPECT_EQ(clip_texts(), std::vector<std::string>{"Screenshot 2024.png"});
}

TEST_F(WatcherTest, FailedConversionIsRetriedAtTheNextPoll) {
  platform::RgbaImage broken = pattern_image(4, 4);
  broken.rgba.resize(10);  // fewer bytes than 4 x 4 pixels
  copy(std::nullopt, broken);
  clock_.clear_sleeps();
  poll();
  const auto sleeps = clock_.sleeps();  // the text reader's ladder, then these
  ASSERT_GE(sleeps.size(), 2u);
  EXPECT_EQ(sleeps[sleeps.size() - 2], 50ms);
  EXPECT_EQ(sleeps.back(), 100ms);
  EXPECT_NE(last_seen_seq().get(), seq_);
  board_.hold(std::nullopt, pattern_image(4, 4));  // the same number, now readable
  poll();
  EXPECT_EQ(clips().size(), 1u);
}

TEST_F(WatcherTest, FailedInsertLosesOnlyThatClip) {
  sqlite3_exec(db_->conn,
               "CREATE TRIGGER refuse BEFORE INSERT ON clips WHEN NEW.content = 'boom' "
               "BEGIN SELECT RAISE(ABORT, 'refused'); END;",
               nullptr, nullptr, nullptr);
  copy("boom");
  poll();
  EXPECT_TRUE(clips().empty());
  EXPECT_EQ(clips_changed(), 0u);
  EXPECT_TRUE(enqueued_.empty());
  EXPECT_EQ(last_seen_seq().get(), seq_);
  copy("next");
  poll();
  EXPECT_EQ(clip_texts(), std::vector<std::string>{"next"});
}

// Running out of memory on a huge copy gives those contents up; the watcher
// goes on, and the next copy is stored.
TEST_F(WatcherTest, ACopyThatExhaustsMemoryIsGivenUpAndCaptureGoesOn) {
  for (auto op : {platform::fake::ClipboardOp::get_text, platform::fake::ClipboardOp::get_image}) {
    copy("too large to read");
    board_.exhaust_memory_next(op, 1);
    poll();
    EXPECT_EQ(last_seen_seq().get(), seq_) << "given up";
    poll(3);
    EXPECT_TRUE(clips().empty());
  }
  copy("next copy");
  poll();
  EXPECT_EQ(clip_texts(), std::vector<std::string>{"next copy"});
}

TEST_F(WatcherTest, CopiesMadeWhileTheStoreIsLockedAreKeptAndStoredInOrderLater) {
  LockedStore lock(dir_ / "corvane.db");
  copy("first during the lock");
  poll();
  copy("second during the lock");
  poll();
  EXPECT_EQ(kept_clip_count(), 2u);
  EXPECT_EQ(clips_changed(), 0u);
  EXPECT_TRUE(enqueued_.empty());
  copy("second during the lock");  // a repeat within the window stays one clip
  poll();
  poll(3);  // still locked: still kept, no event
  EXPECT_EQ(kept_clip_count(), 2u);
  EXPECT_EQ(clips_changed(), 0u);

  lock.release();
  poll();
  EXPECT_EQ(kept_clip_count(), 0u);
  EXPECT_EQ(clip_texts(),
            (std::vector<std::string>{"first during the lock", "second during the lock"}));
  EXPECT_EQ(clips_changed(), 2u);
  EXPECT_EQ(enqueued_,
            (std::vector<std::string>{"first during the lock", "second during the lock"}));
  copy("after the lock");
  poll();
  EXPECT_EQ(clip_texts().back(), "after the lock");
}

// A command of the program (a page reading a long list) holds the store
// lock while copies come: the watcher keeps them instead of waiting, so it
// is free to read the next copy before it replaces this one.
TEST_F(WatcherTest, CopiesMadeWhileACommandHoldsTheStoreAreKeptNotWaitedFor) {
  std::mutex m;
  std::condition_variable cv;
  bool holding = false;
  bool copies_polled = false;
  bool released = false;
  std::thread command([&] {
    std::lock_guard store(db_->lock);
    {
      std::unique_lock l(m);
      holding = true;
      cv.notify_all();
      // Bounded, so a watcher that does wait is seen failing, not hanging.
      cv.wait_for(l, 10s, [&] { return copies_polled; });
      released = true;
    }
  });
  {
    std::unique_lock l(m);
    cv.wait(l, [&] { return holding; });
  }
  copy("first while a page reads");
  poll();
  copy(std::nullopt, pattern_image(2, 2));
  poll();
  copy("third while a page reads");
  poll();
  bool held_throughout = false;
  {
    std::lock_guard l(m);
    held_throughout = !released;
    copies_polled = true;
  }
  cv.notify_all();
  command.join();
  EXPECT_TRUE(held_throughout) << "the watcher waited for the command's lock";
  EXPECT_EQ(kept_clip_count(), 3u);
  EXPECT_EQ(clips_changed(), 0u);

  poll();  // the lock is free again: all three go in, in copy order
  EXPECT_EQ(kept_clip_count(), 0u);
  const auto stored = clips();
  ASSERT_EQ(stored.size(), 3u);
  EXPECT_EQ(stored[0].first, "first while a page reads");
  EXPECT_EQ(stored[1].second, "image");
  EXPECT_EQ(stored[2].first, "third while a page reads");
  EXPECT_EQ(clips_changed(), 3u);
  EXPECT_EQ(enqueued_,
            (std::vector<std::string>{"first while a page reads", "third while a page reads"}));
}

TEST_F(WatcherTest, OnlyTheNewestFewKeptClipsSurviveALongLock) {
  LockedStore lock(dir_ / "corvane.db");
  copy(std::nullopt, pattern_image(3, 3));  // an image is kept like a text
  poll();
  for (int i = 0; i < 9; ++i) {
    copy("kept " + std::to_string(i));
    poll();
  }
  EXPECT_EQ(kept_clip_count(), 8u);
  lock.release();
  poll();
  std::vector<std::string> want;
  for (int i = 1; i < 9; ++i) want.push_back("kept " + std::to_string(i));
  EXPECT_EQ(clip_texts(), want);
}

// The wait that ends a poll: 100 ms while there is something to look at
// again, long only when a clipboard that tells of its changes leaves none.
// Long means the settled watcher rarely wakes by itself (a wake-up every 5 s
// cost the idle program a third of its idle minute), yet it still looks
// within a minute, so that a lost notice does not lose a clip.
TEST_F(WatcherTest, WaitsLongOnlyWhenTheClipboardTellsOfChangesAndNothingIsLeftToDo) {
  auto wait_after_poll = [&] {
    clock_.clear_sleeps();
    poll();
    return clock_.sleeps().empty() ? 0ms : clock_.sleeps().back();
  };
  auto waits_long = [&] {
    const auto wait = wait_after_poll();
    return wait > 5s && wait <= 60s;
  };
  copy("seen once");
  EXPECT_EQ(wait_after_poll(), 100ms);  // this clipboard does not tell
  board_.tell_changes(true);
  EXPECT_TRUE(waits_long());
  copy("another");
  EXPECT_TRUE(waits_long());  // stored: nothing left

  paste_in_progress = true;  // ends by time, not by a change
  copy("during a paste");
  EXPECT_EQ(wait_after_poll(), 100ms);
  paste_in_progress = false;
  EXPECT_TRUE(waits_long());

  copy("Screenshot 2024.png");  // held back for a while
  EXPECT_EQ(wait_after_poll(), 100ms);
  clock_.advance(1s);
  EXPECT_TRUE(waits_long());

  {
    LockedStore lock(dir_ / "corvane.db");
    copy("kept while locked");
    EXPECT_EQ(wait_after_poll(), 100ms);
    EXPECT_EQ(kept_clip_count(), 1u);
  }
  EXPECT_TRUE(waits_long());
  EXPECT_EQ(clip_texts().back(), "kept while locked");
}

TEST_F(WatcherTest, JobsOfCommandsRunOnTheWatcherInTheOrderTheyCameBeforeItsPoll) {
  post_watcher_job([] {});  // no watcher loop yet: runs at once
  become_watcher_job_runner();
  std::vector<int> ran;
  std::thread ui([&] {
    for (int i = 0; i < 3; ++i) post_watcher_job([&ran, i] { ran.push_back(i); });
  });
  ui.join();
  EXPECT_TRUE(ran.empty());
  copy("after the jobs");
  poll();
  EXPECT_EQ(ran, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(clip_texts(), std::vector<std::string>{"after the jobs"});
}

// A pause called while a poll reads a slow clipboard is run before that
// poll decides, so what it read stays out of the store.
TEST_F(WatcherTest, PauseCalledDuringAPollRunsBeforeItStores) {
  become_watcher_job_runner();
  copy("read while the pause was called");
  struct PauseOnSleep final : platform::Clock {
    platform::Clock& inner;
    platform::App& app;
    const database::DbHandle& db;
    bool posted = false;
    PauseOnSleep(platform::Clock& c, platform::App& a, const database::DbHandle& d)
        : inner(c), app(a), db(d) {}
    platform::MonoTime monotonic_now() override { return inner.monotonic_now(); }
    platform::WallTime wall_now() override { return inner.wall_now(); }
    void sleep_for(std::chrono::milliseconds d) override {
      if (!posted) post_watcher_job([this] { EXPECT_TRUE(set_clipboard_paused(app, db, true)); });
      posted = true;
      inner.sleep_for(d);
    }
  } pausing(clock_, app_, db_);
  platform::set_clock(&pausing);
  poll();
  platform::set_clock(&clock_);
  EXPECT_TRUE(paused_flag.load());
  EXPECT_TRUE(clips().empty());
  EXPECT_EQ(last_seen_seq().get(), seq_);
  paused_flag = false;
}

TEST_F(WatcherTest, CopiesWhilePausedAreNeverStored) {
  ASSERT_TRUE(set_clipboard_paused(app_, db_, true));
  copy("secret plan");
  poll(3);
  ASSERT_TRUE(set_clipboard_paused(app_, db_, false));
  poll(3);
  EXPECT_TRUE(clips().empty());
  clock_.advance(2s);
  copy("after resume");
  poll();
  EXPECT_EQ(clip_texts(), std::vector<std::string>{"after resume"});
}

// The pause lands while the poll is still reading a slow clipboard.
TEST_F(WatcherTest, PauseDuringAPollKeepsItsContentsOut) {
  copy("typed while pausing");
  // The image reader finds none and waits before its next attempt: pause then.
  struct PauseOnSleep final : platform::Clock {
    platform::Clock& inner;
    explicit PauseOnSleep(platform::Clock& c) : inner(c) {}
    platform::MonoTime monotonic_now() override { return inner.monotonic_now(); }
    platform::WallTime wall_now() override { return inner.wall_now(); }
    void sleep_for(std::chrono::milliseconds d) override {
      paused_flag = true;
      inner.sleep_for(d);
    }
  } pausing(clock_);
  platform::set_clock(&pausing);
  poll();
  platform::set_clock(&clock_);
  EXPECT_TRUE(clips().empty());
  EXPECT_TRUE(enqueued_.empty());
  EXPECT_EQ(last_seen_seq().get(), seq_);
  paused_flag = false;
}

// The paste queue's next step writes while the poll is still reading.
TEST_F(WatcherTest, OwnWriteDuringAPollIsLookedAtAgainAfterIt) {
  copy("read before the write");
  struct WriteOnSleep final : platform::Clock {
    platform::Clock& inner;
    explicit WriteOnSleep(platform::Clock& c) : inner(c) {}
    platform::MonoTime monotonic_now() override { return inner.monotonic_now(); }
    platform::WallTime wall_now() override { return inner.wall_now(); }
    void sleep_for(std::chrono::milliseconds d) override {
      paste_in_progress = true;
      inner.sleep_for(d);
    }
  } writing(clock_);
  platform::set_clock(&writing);
  poll();
  platform::set_clock(&clock_);
  EXPECT_TRUE(clips().empty());
  EXPECT_TRUE(enqueued_.empty());
  EXPECT_NE(last_seen_seq().get(), seq_);  // nothing recorded: looked at again
  paste_in_progress = false;
}

TEST_F(WatcherTest, PasswordManagerSecretIsNeverStoredOrQueued) {
  board_.set_hidden(true);
  copy("hunter2");
  poll(3);
  EXPECT_TRUE(clips().empty());
  EXPECT_TRUE(enqueued_.empty());
  EXPECT_NE(last_seen_text().get(), "hunter2");
  board_.set_hidden(false);
  copy("visible");
  poll();
  EXPECT_EQ(clip_texts(), std::vector<std::string>{"visible"});
}

}  // namespace
}  // namespace corvane::clipboard
