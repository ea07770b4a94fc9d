#pragma once
// The clip-history commands: each locks the store, runs one store operation,
// unlocks, and announces `clips-changed` when it changed something.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/result.h"
#include "database/clip_queries.h"
#include "database/clip_row.h"
#include "database/db_handle.h"
#include "platform/app.h"

namespace corvane::app {

// `limit` answers only the first rows, so a page can draw before the whole list arrives.
Result<std::vector<database::ClipRow>> get_clips(const database::DbHandle& db,
                                                 std::optional<std::int64_t> limit = std::nullopt);
// The list with the store's revision, the list left out while the revision is
// still `since`: a page that holds the list of that revision skips the read.
Result<database::ClipListSince> get_clips_since(const database::DbHandle& db,
                                                const std::string& since,
                                                std::optional<std::int64_t> limit = std::nullopt);
Result<std::vector<database::ClipRow>> get_clips_by_category(const database::DbHandle& db,
                                                             const std::string& category);
Result<std::string> get_clip_content(const database::DbHandle& db, std::int64_t id);
// [total, today]; never fails.
std::array<std::int64_t, 2> get_clip_stats(const database::DbHandle& db);

Status toggle_pin(platform::App& app, const database::DbHandle& db, std::int64_t id);
Status toggle_save(platform::App& app, const database::DbHandle& db, std::int64_t id);
// A positive duration sets the expiry to now + duration; anything else clears it.
Status set_clip_timer(platform::App& app, const database::DbHandle& db, std::int64_t id,
                      std::optional<std::int64_t> duration_secs);
Status update_clip_category(platform::App& app, const database::DbHandle& db, std::int64_t id,
                            const std::string& category);
// Also records what the clipboard holds now, so the same content copied again
// counts as a real change only with a new clipboard sequence number.
Status delete_clip(platform::App& app, const database::DbHandle& db, std::int64_t id);
// Also forgets what the watcher last saw and what the program last wrote.
Status clear_all_clips(platform::App& app, const database::DbHandle& db);

}  // namespace corvane::app
