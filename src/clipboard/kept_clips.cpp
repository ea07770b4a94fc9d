/*
 * Stores copied clips in order, holding them in memory while the database is locked. Each insert
 * first flushes the waiting clips; a clip that meets the lock joins the back of the list, while
 * any other failure gives it up. The store lock is taken before kept_lock throughout, and
 * kept_lock guards both the list and its byte total.
 */
#include "clipboard/kept_clips.h"

#include <chrono>
#include <cstdio>
#include <deque>
#include <mutex>

#include "clipboard/enqueue_hook.h"
#include "database/busy_wait.h"
#include "database/clip_updates.h"

namespace corvane::clipboard {
namespace {

using namespace std::chrono_literals;

// The watcher waits this long for a lock held elsewhere, so a command that
// queues behind it never waits much longer than for the store itself.
constexpr auto kWatcherBusyWait = 50ms;
constexpr std::size_t kMaxKeptClips = 8;
constexpr std::size_t kMaxKeptBytes = std::size_t(256) << 20;

std::mutex kept_lock;
std::deque<NewClip> kept;  // oldest first
std::size_t kept_bytes = 0;

void log_line(const char* what, const std::string& detail) {
  std::fprintf(stderr, "Corvane: %s%s\n", what, detail.c_str());
}

// One insert with the watcher's short busy wait.
Status try_insert(sqlite3* conn, const NewClip& clip) {
  database::ShortBusyWait wait(conn, kWatcherBusyWait);
  return database::db_insert_clip(conn, clip.content, clip.category);
}

// Adds the size before the move takes the content away. The newest clip always survives: a ninth
// clip pushes out the first, and a single 300 MiB clip stays despite the 256 MiB bound until
// another arrives.
void keep(NewClip clip) {
  kept_bytes += clip.content.size();
  kept.push_back(std::move(clip));
  while (kept.size() > kMaxKeptClips || (kept.size() > 1 && kept_bytes > kMaxKeptBytes)) {
    log_line("a copied clip was dropped unstored: too many clips wait for the locked store (",
             std::to_string(kept.front().content.size()) + " bytes)");
    kept_bytes -= kept.front().content.size();
    kept.pop_front();
  }
}

// Inserts kept clips in order until one meets the lock again; answers
// whether none is left.
bool flush_kept(platform::App& app, sqlite3* conn) {
  while (!kept.empty()) {
    Status s = try_insert(conn, kept.front());
    // A locked store leaves the clip at the front for the next try. Other errors drop it below, so
    // one bad clip cannot block those behind it.
    if (!s && database::db_last_failure_was_lock(conn)) return false;
    if (!s) {
      log_line("a kept clip could not be stored and is lost: ", s.error);
    } else {
      log_line("a kept clip is stored now", "");
      // Announced before the pop, since the reference points into the list.
      announce_stored_clip(app, conn, kept.front());
    }
    kept_bytes -= kept.front().content.size();
    kept.pop_front();
  }
  return true;
}

}  // namespace

void announce_stored_clip(platform::App& app, sqlite3* conn, const NewClip& clip) {
  app.emit("clips-changed", nullptr);
  // The content wins over queue_text; with neither, only the event goes out.
  const std::string* text = clip.queue_content ? &clip.content
                            : clip.queue_text  ? &*clip.queue_text
                                               : nullptr;
  if (text) {
    database::ShortBusyWait wait(conn, kWatcherBusyWait);
    enqueue_copied_text(conn, app, *text);
  }
}

InsertOutcome insert_or_keep(platform::App& app, sqlite3* conn, NewClip& clip) {
  std::lock_guard lock(kept_lock);
  if (!flush_kept(app, conn)) {
    log_line("the store is still locked; the copied clip is kept behind earlier ones: ",
             std::to_string(kept.size()) + " waiting");
    // The clip is moved from only when it is kept. After stored or failed the caller still has it
    // whole, which announcing it needs.
    keep(std::move(clip));
    return InsertOutcome::kept;
  }
  Status s = try_insert(conn, clip);
  if (s) return InsertOutcome::stored;
  if (database::db_last_failure_was_lock(conn)) {
    log_line("the store is locked by another program; the copied clip is kept and tried again: ",
             s.error);
    keep(std::move(clip));
    return InsertOutcome::kept;
  }
  log_line("a copied clip could not be stored: ", s.error);
  return InsertOutcome::failed;
}

void retry_kept_clips(platform::App& app, const database::DbHandle& db) {
  {
    std::lock_guard lock(kept_lock);
    // An idle poll ends here without touching the store lock. kept_lock is released before the
    // store lock is taken, because holding it while waiting could deadlock with insert_or_keep,
    // which runs with the store lock held.
    if (kept.empty()) return;
  }
  std::lock_guard store(db->lock);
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
