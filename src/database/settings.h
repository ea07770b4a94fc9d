#pragma once
// The `settings` table: one text value per key. Callers hold the store lock.

#include <optional>
#include <string>
#include <string_view>

#include <sqlite3.h>

#include "base/result.h"

namespace corvane::database {

// The stored value, or nothing when there is no row or it cannot be read
// (every failure reads as "not set", so each reader falls back to its default).
std::optional<std::string> db_get_setting(sqlite3* db, std::string_view key);

// Switches are stored as "true" / "false"; only the exact text "true" is on.
bool db_setting_is_true(sqlite3* db, std::string_view key);

// Stores `value` under `key`, replacing any row of that key.
// Failure: "failed to set setting".
Status db_set_setting(sqlite3* db, std::string_view key, std::string_view value);

// Removes the row of `key`, so readers fall back to their defaults.
// Failure: "failed to remove setting".
Status db_remove_setting(sqlite3* db, std::string_view key);

}  // namespace corvane::database
