/*
 * Reads and writes the settings table through bound statements. A failed read looks like a missing
 * row, while a failed write reports a fixed message in place of SQLite's reason.
 */
#include "database/settings.h"

#include "database/statement.h"

namespace corvane::database {

std::optional<std::string> db_get_setting(sqlite3* db, std::string_view key) {
  Statement st;
  if (!prepare_bound(db, "SELECT value FROM settings WHERE key = ?1", {key}, st)) {
    return std::nullopt;
  }
  if (sqlite3_step(st.stmt) != SQLITE_ROW) return std::nullopt;
  return column_text(st.stmt, 0);
}

bool db_setting_is_true(sqlite3* db, std::string_view key) {
  // An empty optional never equals a text, so a missing or unreadable row counts as off.
  return db_get_setting(db, key) == "true";
}

Status db_set_setting(sqlite3* db, std::string_view key, std::string_view value) {
  if (!exec_bound(db, "INSERT OR REPLACE INTO settings (key, value) VALUES (?1, ?2)",
                  {key, value})) {
    return Status::fail("failed to set setting");
  }
  return ok_status();
}

Status db_remove_setting(sqlite3* db, std::string_view key) {
  // A key without a row deletes nothing and still succeeds.
  if (!exec_bound(db, "DELETE FROM settings WHERE key = ?1", {key}))
    return Status::fail("failed to remove setting");
  return ok_status();
}

}  // namespace corvane::database
