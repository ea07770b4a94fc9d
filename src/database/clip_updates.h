#pragma once
// Changing clips: pin, save, expiry, category, insert and deletes. Callers hold
// the store lock. An id without a row changes nothing and still succeeds.

#include <cstdint>
#include <optional>
#include <string_view>

#include <sqlite3.h>

#include "base/result.h"

namespace corvane::database {

Status db_toggle_pin(sqlite3* db, std::int64_t id);
Status db_toggle_saved(sqlite3* db, std::int64_t id);
// Unix seconds at or after which the clip is purged; nothing clears the timer.
Status db_set_clip_expiry(sqlite3* db, std::int64_t id, std::optional<std::int64_t> expiry);
// A new unpinned, unsaved clip stamped with the current UTC time.
Status db_insert_clip(sqlite3* db, std::string_view content, std::string_view category);
// Failure: "failed to delete clip".
Status db_delete_clip(sqlite3* db, std::int64_t id);
// Deletes every clip, pinned and saved ones too. Failure: "failed to clear clips".
Status db_clear_clips(sqlite3* db);
// Failure: "failed to update clip category".
Status db_update_clip_category(sqlite3* db, std::int64_t id, std::string_view category);

}  // namespace corvane::database
