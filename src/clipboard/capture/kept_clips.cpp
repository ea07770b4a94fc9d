/*
 * Holds copied clips in memory while the store is locked and inserts them later, oldest first.
 * insert_or_keep drains the kept clips before it tries the new one, keep_while_store_busy queues
 * without touching the store, and retry_kept_clips drains when the store lock is free. The list
 * and its byte total are shared under kept_lock; where both locks are taken here, the store's
 * comes first.
 */
#include "clipboard/capture/kept_clips.h"

#include <chrono>
#include <cstdio>
#include <deque>
#include <mutex>

#include "base/log.h"
#include "clipboard/capture/enqueue_hook.h"
#include "database/busy_wait.h"
#include "database/clip_updates.h"
#include "database/clips_changed.h"

namespace corvane::clipboard {
namespace {

using namespace std::chrono_literals;

// The watcher waits this long for a lock held elsewhere, so a command that
// queues behind it never waits much longer than for the store itself.
constexpr auto kWatcherBusyWait = 50ms;
constexpr std::size_t kMaxKeptClips = 8;
constexpr std::size_t kMaxKeptBytes = std::size_t(256) << 20;

struct KeptClip {
  std::string content;
  std::string category;
  std::optional<std::string> queue_text;
};

std::mutex kept_lock;
std::deque<KeptClip> kept;  // oldest first
// Sum of the content sizes in `kept`, without categories and queue texts. It must change with each
// push and pop.
std::size_t kept_bytes = 0;

void report(const char* what, const std::string& detail) { log_line(what + detail); }

// One insert with the watcher's short busy wait.
Status try_insert(sqlite3* conn, std::string_view content, std::string_view category) {
  database::ShortBusyWait wait(conn, kWatcherBusyWait);
  return database::db_insert_clip(conn, content, category);
}

void keep(const ClipToStore& clip) {
  kept_bytes += clip.content.size();
  kept.push_back({std::string(clip.content), std::string(clip.category),
                  clip.queue_text ? std::optional<std::string>(*clip.queue_text) : std::nullopt});
  // The oldest go first, and the size check spares the newest clip even when it alone is over the
  // byte limit: a 300 MiB clip arriving behind two others pushes both out and stays.
  while (kept.size() > kMaxKeptClips || (kept.size() > 1 && kept_bytes > kMaxKeptBytes)) {
    report("a copied clip was dropped unstored: too many clips wait for the locked store (",
           std::to_string(kept.front().content.size()) + " bytes)");
    kept_bytes -= kept.front().content.size();
    kept.pop_front();
  }
}

// Inserts kept clips in order until one meets the lock again; answers
// whether none is left.
bool flush_kept(platform::App& app, sqlite3* conn) {
  while (!kept.empty()) {
    const KeptClip& front = kept.front();
    Status s = try_insert(conn, front.content, front.category);
    // Stopping at the first locked insert keeps the copy order. Any other failure drops the clip
    // below, so that it cannot block those behind it.
    if (!s && database::db_last_failure_was_lock(conn)) return false;
    if (!s) {
      report("a kept clip could not be stored and is lost: ", s.error);
    } else {
      report("a kept clip is stored now", "");
      // The hook runs with kept_lock held, and the mutex is not recursive, so it must not call
      // back into a function here that takes it.
      announce_stored_clip(app, conn, front.queue_text ? &*front.queue_text : nullptr);
    }
    kept_bytes -= kept.front().content.size();
    kept.pop_front();
  }
  return true;
}

}  // namespace

void announce_stored_clip(platform::App& app, sqlite3* conn, const std::string* queue_text) {
  database::announce_clips_changed(app);
  if (queue_text) {
    database::ShortBusyWait wait(conn, kWatcherBusyWait);
    enqueue_copied_text(conn, app, *queue_text);
  }
}

// A clip stored directly is not announced here, unlike the kept ones that flush_kept stores on the
// way.
InsertOutcome insert_or_keep(platform::App& app, sqlite3* conn, const ClipToStore& clip) {
  std::lock_guard lock(kept_lock);
  if (!flush_kept(app, conn)) {
    report("the store is still locked; the copied clip is kept behind earlier ones: ",
           std::to_string(kept.size()) + " waiting");
    keep(clip);
    return InsertOutcome::kept;
  }
  Status s = try_insert(conn, clip.content, clip.category);
  if (s) return InsertOutcome::stored;
  if (database::db_last_failure_was_lock(conn)) {
    report("the store is locked by another program; the copied clip is kept and tried again: ",
           s.error);
    keep(clip);
    return InsertOutcome::kept;
  }
  report("a copied clip could not be stored: ", s.error);
  return InsertOutcome::failed;
}

InsertOutcome keep_while_store_busy(const ClipToStore& clip) {
  std::lock_guard lock(kept_lock);
  keep(clip);
  return InsertOutcome::kept;
}

void retry_kept_clips(platform::App& app, const database::DbHandle& db) {
  {
    std::lock_guard lock(kept_lock);
    if (kept.empty()) return;
  }
  // kept_lock was released above, so it is not held while taking the store lock. When the store is
  // in use the retry gives up at once and the clips stay kept.
  std::unique_lock store(db->lock, std::try_to_lock);
  if (!store.owns_lock()) return;
  std::lock_guard lock(kept_lock);
  flush_kept(app, db->conn);
}

std::size_t kept_clip_count() {
  std::lock_guard lock(kept_lock);
  return kept.size();
}

void forget_kept_clips() {
  std::lock_guard lock(kept_lock);
  kept.clear();
  kept_bytes = 0;
}

}  // namespace corvane::clipboard
