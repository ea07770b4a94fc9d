/*
 * Makes each change to the clips table with one bound statement, run by exec_bound. Deleting,
 * clearing and recategorising replace SQLite's error text with a fixed message; the other changes
 * pass it on.
 */
#include "database/clip_updates.h"

#include "database/statement.h"

namespace corvane::database {
namespace {

Status with_fixed_error(Status s, const char* text) { return s ? s : Status::fail(text); }

}  // namespace

// The flip happens inside the UPDATE, so no earlier read can go stale. A pinned value of 1 becomes
// 0, and any other number becomes 1.
Status db_toggle_pin(sqlite3* db, std::int64_t id) {
  return exec_bound(
      db, "UPDATE clips SET pinned = CASE WHEN pinned = 1 THEN 0 ELSE 1 END WHERE id = ?1", {id});
}

Status db_toggle_saved(sqlite3* db, std::int64_t id) {
  return exec_bound(
      db, "UPDATE clips SET saved = CASE WHEN saved = 1 THEN 0 ELSE 1 END WHERE id = ?1", {id});
}

Status db_set_clip_expiry(sqlite3* db, std::int64_t id, std::optional<std::int64_t> expiry) {
  // No expiry binds as SQL NULL, which also keeps the row out of the partial index on expires_at.
  Param value = expiry ? Param{*expiry} : Param{nullptr};
  return exec_bound(db, "UPDATE clips SET expires_at = ?2 WHERE id = ?1", {id, value});
}

Status db_insert_clip(sqlite3* db, std::string_view content, std::string_view category) {
  // The columns not named here take the schema's defaults, so a default changed there changes new
  // clips too.
  return exec_bound(db, "INSERT INTO clips (content, category) VALUES (?1, ?2)",
                    {content, category});
}

Status db_delete_clip(sqlite3* db, std::int64_t id) {
  return with_fixed_error(exec_bound(db, "DELETE FROM clips WHERE id = ?1", {id}),
                          "failed to delete clip");
}

Status db_clear_clips(sqlite3* db) {
  return with_fixed_error(exec_bound(db, "DELETE FROM clips", {}), "failed to clear clips");
}

Status db_update_clip_category(sqlite3* db, std::int64_t id, std::string_view category) {
  return with_fixed_error(
      exec_bound(db, "UPDATE clips SET category = ?2 WHERE id = ?1", {id, category}),
      "failed to update clip category");
}

}  // namespace corvane::database
