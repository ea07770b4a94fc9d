#include "clipboard/capture/watcher.h"

#include <chrono>
#include <cstdio>
#include <mutex>
#include <new>
#include <optional>
#include <string>

#include "base/capture_trace.h"
#include "base/log.h"
#include "clipboard/capture/baseline.h"
#include "clipboard/capture/classify.h"
#include "clipboard/capture/enqueue_hook.h"
#include "clipboard/capture/file_names.h"
#include "clipboard/capture/kept_clips.h"
#include "clipboard/capture/own_write_record.h"
#include "clipboard/capture/readers.h"
#include "clipboard/capture/watcher_jobs.h"
#include "clipboard/capture/watcher_memory.h"
#include "clipboard/codecs/data_url.h"
#include "clipboard/codecs/image_hash.h"
#include "database/busy_wait.h"
#include "platform/clipboard.h"
#include "platform/clock.h"

namespace corvane::clipboard {
namespace {

using namespace std::chrono_literals;

constexpr auto kPollWait = 100ms;
// With a clipboard that tells of every change itself, a watcher with nothing
// left to look at again sleeps until a change or a job comes; it still asks
// who owns the clipboard this often, in case a notice was lost. The fallback
// is rare because a wake-up costs the idle program about 1.5 ms of CPU: every
// 5 s, that was a third of its idle minute.
constexpr auto kSettledWait = 30s;
constexpr auto kRetryWait = 40ms;
constexpr auto kImageRecheckWait = 30ms;
constexpr auto kConversionFailureWait = 50ms;
constexpr auto kRepeatWindow = 1s;
constexpr auto kQueueHookBusyWait = 50ms;

// What one poll read, with the memory it compares against as it stood when
// the poll started.
struct Poll {
  std::uint32_t seq = 0;
  bool real_change = false;
  bool text_equals_seen = false;  // T equals the last seen text
  std::uint64_t seen_image_hash = 0;
};

// True when nothing but a change of the clipboard can give the watcher new
// work: `seq` is handled, no clip waits for the store and no write or paste
// of our own holds the watcher (those end by time, not by a change).
bool settled(std::uint32_t seq) {
  return last_seen_seq().get() == seq && !self_write_flag.load() && !paste_in_progress.load() &&
         kept_clip_count() == 0;
}

// Waits for the next poll: 100 ms at most (longer when settled and the
// clipboard tells of its changes), less when the clipboard changes (past
// `seq`, the number this poll looked at) or a command posts a job.
void end_of_poll(WatchLoopState& state, std::uint32_t seq) {
  auto& board = platform::clipboard();
  board.wait_for_change(seq, board.tells_changes() && settled(seq) ? kSettledWait : kPollWait);
  state.attempt = 1;
}

bool equals_last_seen_text(const std::optional<std::string>& text) {
  return last_seen_text().with([&](const std::string& seen) { return text && *text == seen; });
}

bool more_than_repeat_window_since(platform::MonoTime at) {
  return platform::clock().monotonic_now() - at > kRepeatWindow;
}

// Reading the clipboard can take a while (seconds for a slow owner). A pause
// that came meanwhile still keeps what was read out of the store, and a write
// of our own that began meanwhile (the paste queue's next step) may have
// raced the read: look again once it is over, recording nothing.
bool held_meanwhile(const Poll& poll) {
  run_watcher_jobs();  // a pause or delete called meanwhile comes first
  if (paused_flag.load()) {
    store_last_sequence(poll.seq);
    return true;
  }
  return self_write_flag.load() || paste_in_progress.load();
}

// Stores `clip` when the store lock is free at once, else keeps it for a
// later poll: the watcher never waits on a command's statements, during which
// the next copy could replace this one unread. `lock` stays held for the
// caller's announcement.
InsertOutcome store_or_keep(platform::App& app, const database::DbHandle& db,
                            const ClipToStore& clip, std::unique_lock<database::StoreLock>& lock) {
  lock = std::unique_lock(db->lock, std::try_to_lock);
  return lock.owns_lock() ? insert_or_keep(app, db->conn, clip) : keep_while_store_busy(clip);
}

// Takes the text: a large one is kept as the last seen text without a copy.
// Answers false when it has to be looked at again.
bool handle_text(platform::App& app, const database::DbHandle& db, const Poll& poll,
                 std::string&& text) {
  const std::string written = written_text().get();
  const bool over_window = more_than_repeat_window_since(last_text_event_at().get());
  const bool equals_seen = poll.text_equals_seen;

  auto record_seen = [&] {
    last_seen_text().set(text);
    last_seen_image_hash().set(0);
    store_last_sequence(poll.seq);
  };

  if (text == written) {  // our own write coming back
    written_text().set({});
    last_text_event_at().set(platform::clock().monotonic_now());
    record_seen();
    return true;
  }
  if (equals_seen && !(poll.real_change && over_window)) {
    record_seen();
    return true;
  }

  if (held_meanwhile(poll)) return false;
  const std::string category = classify_text(text);
  std::unique_lock<database::StoreLock> lock;
  const InsertOutcome outcome = store_or_keep(app, db, {text, category, &text}, lock);
  platform::capture_mark("insert");
  if (outcome == InsertOutcome::failed) {
    record_seen();
    return true;
  }
  // A kept clip counts as stored from here on: it goes in at a later poll.
  // The last seen text is set last, when the text is no longer needed; no
  // other thread reads it while the store lock is held.
  last_seen_image_hash().set(0);
  last_text_event_at().set(platform::clock().monotonic_now());
  store_last_sequence(poll.seq);
  written_text().set({});
  deleted_image_hash().set(std::nullopt);
  if (outcome == InsertOutcome::stored) announce_stored_clip(app, db->conn, &text);
  last_seen_text().set(std::move(text));
  return true;
}

// `text` is the text that came with the image, if any; it never becomes a clip
// on this path but may join the paste queue. Answers false when the contents
// have to be looked at again.
bool handle_image(platform::App& app, const database::DbHandle& db, const Poll& poll,
                  const platform::RgbaImage& image, const std::optional<std::string>& text) {
  const std::uint64_t hash = image_hash(image.rgba);
  platform::capture_mark("image hash");
  const bool own = written_image_hash().get() == hash;
  const bool deleted = deleted_image_hash().get() == hash;
  const bool over_window = more_than_repeat_window_since(last_image_event_at().get());
  const bool same = hash == poll.seen_image_hash;
  const bool store = !own && (!same || (poll.real_change && (deleted || over_window)));
  const std::string seen_text_after = text.value_or(std::string());

  auto record_seen = [&] {
    store_last_sequence(poll.seq);
    last_seen_image_hash().set(hash);
    last_seen_text().set(seen_text_after);
  };

  if (held_meanwhile(poll)) return false;
  if (!store) {
    if (text && !own && !poll.text_equals_seen && *text != written_text().get()) {
      std::lock_guard lock(db->lock);
      database::ShortBusyWait wait(db->conn, kQueueHookBusyWait);
      enqueue_copied_text(db->conn, app, *text);
    }
    record_seen();
    return true;
  }

  auto url = image_to_png_data_url(image);
  platform::capture_mark("data url");
  if (!url) {  // try the same contents again at the next poll
    platform::clock().sleep_for(kConversionFailureWait);
    return false;
  }
  {
    std::unique_lock<database::StoreLock> lock;
    const InsertOutcome outcome =
        store_or_keep(app, db, {*url, "image", text ? &*text : nullptr}, lock);
    platform::capture_mark("insert");
    if (outcome == InsertOutcome::failed) {
      record_seen();
    } else {
      last_seen_image_hash().set(hash);
      last_seen_text().set(seen_text_after);
      last_image_event_at().set(platform::clock().monotonic_now());
      store_last_sequence(poll.seq);
      written_image_hash().set(std::nullopt);
      written_text().set({});
      deleted_image_hash().set(std::nullopt);
      if (outcome == InsertOutcome::stored)
        announce_stored_clip(app, db->conn, text ? &*text : nullptr);
    }
  }
  return true;
}

void watch_step(platform::App& app, const database::DbHandle& db, WatchLoopState& state) {
  auto& board = platform::clipboard();
  run_watcher_jobs();
  retry_kept_clips(app, db);
  // A clear that came before this look lets the record of our own last
  // write go once the look is over.
  const std::uint64_t clears = written_record_clears();
  auto looked = [&](std::uint32_t seq) {
    forget_written_if_marked(clears);
    end_of_poll(state, seq);
  };

  // A write of our own or a pause holds the watcher; while paused, what is
  // copied is recorded as seen so it is never captured.
  const bool self_write = self_write_flag.load();
  const bool pasting = paste_in_progress.load();
  const bool paused = paused_flag.load();
  if (self_write || pasting || paused) {
    const std::uint32_t seq = board.sequence_number();
    if (paused) store_last_sequence(seq);
    end_of_poll(state, seq);
    return;
  }

  Poll poll;
  poll.seq = board.sequence_number();
  state.looking_at = poll.seq;
  const std::uint32_t last_seq = last_seen_seq().get();
  if (poll.seq != 0 && poll.seq == last_seq) {
    looked(poll.seq);
    return;
  }

  // A secret marked by a password manager is never read, stored or queued.
  if (board.is_hidden()) {
    store_last_sequence(poll.seq);
    looked(poll.seq);
    return;
  }

  platform::capture_mark("look");
  const std::uint32_t deleted = deleted_seq().get();
  std::optional<std::string> text = read_clipboard_text();
  std::optional<platform::RgbaImage> image = read_clipboard_image();
  poll.seen_image_hash = last_seen_image_hash().get();
  poll.text_equals_seen = equals_last_seen_text(text);
  poll.real_change = poll.seq != 0 && poll.seq != last_seq &&
                     ((deleted != 0 && poll.seq != deleted) || (deleted == 0 && last_seq != 0));

  if (!text && !image) {
    if (poll.seq != state.retry_seq) state.attempt = 1;
    if (state.attempt <= 3) {
      platform::clock().sleep_for(kRetryWait);
      state.retry_seq = poll.seq;
      ++state.attempt;
      return;
    }
    store_last_sequence(poll.seq);  // give these contents up
    state.retry_seq = poll.seq;
    looked(poll.seq);
    return;
  }

  if (image) {
    if (handle_image(app, db, poll, *image, text))
      looked(poll.seq);
    else
      end_of_poll(state, poll.seq);
    return;
  }

  // Text alone. When an image was seen before, it may be about to follow.
  if (poll.seen_image_hash != 0) {
    platform::clock().sleep_for(kImageRecheckWait);
    if (read_clipboard_image()) {
      end_of_poll(state, poll.seq);
      return;
    }
  }
  if (is_fresh_image_file_name(*text)) {
    end_of_poll(state, poll.seq);
    return;
  }
  if (handle_text(app, db, poll, std::move(*text)))
    looked(poll.seq);
  else
    end_of_poll(state, poll.seq);
}

}  // namespace

void clipboard_watch_step(platform::App& app, const database::DbHandle& db, WatchLoopState& state) {
  state.looking_at = 0;
  try {
    watch_step(app, db, state);
  } catch (const std::bad_alloc&) {
    // A copy far larger than the memory left (any lock taken was let go on
    // the way out): give these contents up, as an unreadable copy is.
    log_line("a copy was given up: the memory to read it ran out");
    store_last_sequence(state.looking_at);
    end_of_poll(state, state.looking_at);
  }
}

void clipboard_watch_loop(platform::App& app, database::DbHandle db) {
  become_watcher_job_runner();
  reset_clipboard_baseline();
  WatchLoopState state;
  for (;;) clipboard_watch_step(app, db, state);
}

void clipboard_watcher_thread(platform::App& app, database::DbHandle db) {
  clipboard_watch_loop(app, std::move(db));
}

}  // namespace corvane::clipboard
