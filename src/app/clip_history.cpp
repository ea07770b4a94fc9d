/*
 * Runs the clip-history operations on the store and keeps the watcher's memory in step with them.
 * Reads go through locked() and hand back its result. Updates pass their status through
 * announced(), which tells the listeners only on success. Deleting and clearing also touch the
 * thumbnails and the capture memory, and they announce last, after that shared state has been
 * changed.
 */
#include "app/clip_history.h"

#include <limits>
#include <mutex>

#include "clip_images/thumbnails.h"
#include "clipboard/capture/kept_clips.h"
#include "clipboard/capture/own_write_record.h"
#include "clipboard/capture/watcher_memory.h"
#include "clipboard/codecs/image_hash.h"
#include "database/clip_queries.h"
#include "database/clip_updates.h"
#include "database/clips_changed.h"
#include "platform/clipboard.h"
#include "platform/clock.h"

namespace corvane::app {
namespace {

// Runs `op` under the store lock.
template <class Op>
auto locked(const database::DbHandle& db, Op&& op) {
  // The lock ends when op returns, so a result must own its data and not point into the
  // connection's.
  std::lock_guard lock(db->lock);
  return op(db->conn);
}

// Announces the change after a successful update.
Status announced(platform::App& app, Status s) {
  // The status is worked out before this call, so the store is already unlocked when the
  // announcement goes out.
  if (s) database::announce_clips_changed(app);
  return s;
}

}  // namespace

Result<std::vector<database::ClipRow>> get_clips(const database::DbHandle& db,
                                                 std::optional<std::int64_t> limit) {
  return locked(db, [&](sqlite3* c) {
    return database::db_get_clips(c, limit.value_or(database::kClipListLimit));
  });
}

Result<database::ClipListSince> get_clips_since(const database::DbHandle& db,
                                                const std::string& since,
                                                std::optional<std::int64_t> limit) {
  return locked(db, [&](sqlite3* c) {
    return database::db_get_clips_since(c, since, limit.value_or(database::kClipListLimit));
  });
}

Result<std::vector<database::ClipRow>> get_clips_by_category(const database::DbHandle& db,
                                                             const std::string& category) {
  return locked(db, [&](sqlite3* c) { return database::db_get_clips_by_category(c, category); });
}

Result<std::string> get_clip_content(const database::DbHandle& db, std::int64_t id) {
  return locked(db, [&](sqlite3* c) { return database::db_get_clip_content(c, id); });
}

std::array<std::int64_t, 2> get_clip_stats(const database::DbHandle& db) {
  auto stats = locked(db, database::db_get_clip_stats);
  return {stats.total, stats.today};
}

Status toggle_pin(platform::App& app, const database::DbHandle& db, std::int64_t id) {
  return announced(app, locked(db, [&](sqlite3* c) { return database::db_toggle_pin(c, id); }));
}

Status toggle_save(platform::App& app, const database::DbHandle& db, std::int64_t id) {
  return announced(app, locked(db, [&](sqlite3* c) { return database::db_toggle_saved(c, id); }));
}

Status set_clip_timer(platform::App& app, const database::DbHandle& db, std::int64_t id,
                      std::optional<std::int64_t> duration_secs) {
  std::optional<std::int64_t> expiry;
  // Zero, negative and missing durations leave expiry empty, which clears the timer.
  if (duration_secs && *duration_secs > 0) {
    // A duration past the end of time saturates instead of wrapping around.
    const std::int64_t now = platform::unix_seconds_now();
    // Subtracting first keeps the check itself from overflowing, since now is not negative. With
    // now = 1000 and a duration of 60 the expiry is 1060; a duration of max - 999 exceeds the room
    // of max - 1000, so the expiry becomes max.
    const std::int64_t room = std::numeric_limits<std::int64_t>::max() - now;
    expiry =
        *duration_secs > room ? std::numeric_limits<std::int64_t>::max() : now + *duration_secs;
  }
  return announced(
      app, locked(db, [&](sqlite3* c) { return database::db_set_clip_expiry(c, id, expiry); }));
}

Status update_clip_category(platform::App& app, const database::DbHandle& db, std::int64_t id,
                            const std::string& category) {
  return announced(app, locked(db, [&](sqlite3* c) {
                     return database::db_update_clip_category(c, id, category);
                   }));
}

Status delete_clip(platform::App& app, const database::DbHandle& db, std::int64_t id) {
  Status s = locked(db, [&](sqlite3* c) { return database::db_delete_clip(c, id); });
  // A failed delete leaves the thumbnail and the watcher's memory as they were.
  if (!s) return s;
  notch::forget_thumbnail(id);
  auto& board = platform::clipboard();
  // A sequence number of 0 is not recorded, so the earlier value stays.
  if (std::uint32_t seq = board.sequence_number(); seq != 0) clipboard::deleted_seq().set(seq);
  // The hash is taken from the decoded pixels, and without an image on the clipboard the earlier
  // hash stays.
  if (auto image = board.get_image())
    clipboard::deleted_image_hash().set(clipboard::image_hash(image->rgba));
  database::announce_clips_changed(app);
  return s;
}

Status clear_all_clips(platform::App& app, const database::DbHandle& db) {
  // Clips the watcher holds back for a store locked elsewhere go with the
  // rest, under the same lock, so none is inserted after the clear.
  Status s = locked(db, [](sqlite3* c) {
    Status cleared = database::db_clear_clips(c);
    // The held-back clips are dropped only once the clear has worked; a failed clear leaves them
    // held.
    if (cleared) clipboard::forget_kept_clips();
    return cleared;
  });
  // Past this point the store is empty and unlocked. The resets below come before the
  // announcement, so listeners that react to it find the old thumbnails already forgotten.
  if (!s) return s;
  notch::forget_all_thumbnails();
  clipboard::last_seen_text().set({});
  clipboard::last_seen_image_hash().set(0);
  clipboard::forget_written_after_next_look();
  database::announce_clips_changed(app);
  return s;
}

}  // namespace corvane::app
