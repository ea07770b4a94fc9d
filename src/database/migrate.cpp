#include "database/migrate.h"

#include <string>

#include "database/setting_keys.h"
#include "database/settings.h"

namespace corvane::database {
namespace {

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS clips ("
    "id INTEGER PRIMARY KEY AUTOINCREMENT, "
    "content TEXT NOT NULL, "
    "category TEXT NOT NULL DEFAULT 'text', "
    "pinned INTEGER NOT NULL DEFAULT 0, "
    "created_at DATETIME DEFAULT CURRENT_TIMESTAMP);\n"
    "CREATE TABLE IF NOT EXISTS settings ("
    "key TEXT PRIMARY KEY, "
    "value TEXT NOT NULL);\n"
    "CREATE TABLE IF NOT EXISTS copy_history ("
    "id INTEGER PRIMARY KEY AUTOINCREMENT, "
    "content TEXT NOT NULL, "
    "category TEXT NOT NULL DEFAULT 'text', "
    "copied_at DATETIME DEFAULT CURRENT_TIMESTAMP);\n"
    "CREATE TABLE IF NOT EXISTS daily_captures ("
    "id INTEGER PRIMARY KEY AUTOINCREMENT, "
    "clip_id INTEGER, "
    "captured_on TEXT NOT NULL);\n"
    "CREATE INDEX IF NOT EXISTS idx_daily_captures_on ON daily_captures(captured_on);";

// Every column but `content` sits behind the content in a stored row, so for
// a large image SQLite would walk its whole overflow chain to reach them.
// These indexes hold those columns, so the list, the statistics and the
// expiry purge never touch image bytes (the list reads only the content's
// length for images).
constexpr const char* kListIndex =
    "CREATE INDEX IF NOT EXISTS idx_clips_list "
    "ON clips(pinned, created_at, category, saved, expires_at)";
constexpr const char* kExpiryIndex =
    "CREATE INDEX IF NOT EXISTS idx_clips_expiry ON clips(expires_at) WHERE expires_at IS NOT NULL";

// A failure is expected (the column or row is already there) or harmless.
void run_ignoring_failure(sqlite3* db, const std::string& sql) {
  sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
}

// `verb` is "INSERT OR IGNORE" (keep a row that is there) or "INSERT OR
// REPLACE"; keys and values are the constants of this program, never input.
std::string seed_setting(const char* verb, const char* key, const char* value) {
  return std::string(verb) + " INTO settings (key, value) VALUES ('" + key + "', '" + value + "')";
}

void migrate_defaults(sqlite3* db) {
  if (db_get_setting(db, keys::kMigratedDefaultsV2)) return;
  if (db_get_setting(db, keys::kMigratedDefaultsV3)) {
    run_ignoring_failure(
        db, std::string("DELETE FROM settings WHERE key = '") + keys::kMigratedDefaultsV3 + "'");
  } else {
    run_ignoring_failure(db,
                         seed_setting("INSERT OR IGNORE", keys::kShortcut, kDefaultPopupShortcut));
    run_ignoring_failure(db, seed_setting("INSERT OR IGNORE", keys::kUniversalPaste, "false"));
  }
  run_ignoring_failure(db, seed_setting("INSERT OR REPLACE", keys::kMigratedDefaultsV2, "true"));
}

Status migrate_steps(sqlite3* db) {
  if (sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr) != SQLITE_OK) {
    return Status::fail(std::string("failed to create tables: ") + sqlite3_errmsg(db));
  }
  run_ignoring_failure(db, "ALTER TABLE clips ADD COLUMN saved INTEGER NOT NULL DEFAULT 0");
  run_ignoring_failure(db, "ALTER TABLE clips ADD COLUMN expires_at INTEGER DEFAULT NULL");
  run_ignoring_failure(db, kListIndex);
  run_ignoring_failure(db, kExpiryIndex);
  run_ignoring_failure(db, seed_setting("INSERT OR IGNORE", keys::kUniversalPaste, "false"));
  migrate_defaults(db);
  return ok_status();
}

}  // namespace

Status db_migrate(sqlite3* db) {
  // On a new file every step writes; as one transaction they cost one sync
  // to disk instead of one each. A store that cannot be written to, or one
  // whose transaction an error ended early, runs the steps one by one, as
  // they always ran, so each step fails or passes on its own.
  if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK) {
    Status s = migrate_steps(db);
    const bool open = !sqlite3_get_autocommit(db);
    if (s && open && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK)
      return ok_status();
    if (!sqlite3_get_autocommit(db)) run_ignoring_failure(db, "ROLLBACK");
    if (!s) return s;
  }
  return migrate_steps(db);
}

}  // namespace corvane::database
