#pragma once
// The island at a glance: the four newest clips with previews, the counts
// and the two switches, all read under one hold of the store lock.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <sqlite3.h>
#include <nlohmann/json.hpp>

#include "base/result.h"
#include "database/db_handle.h"

namespace corvane::notch {

inline constexpr std::int64_t kRecentCount = 4;

struct NotchRecent {
  std::int64_t id = 0;
  std::string category;
  std::string preview;  // empty for image clips
  bool pinned = false;
  std::int64_t position = 0;  // 1 = newest
  bool operator==(const NotchRecent&) const = default;
};

struct NotchSnapshot {
  std::vector<NotchRecent> recents;
  std::int64_t total = 0;
  std::int64_t today = 0;  // created on the local calendar date of now
  bool universal_paste = false;
  bool paused = false;
  bool operator==(const NotchSnapshot&) const = default;
};

// Columns id, category, cut preview, pinned; nothing when any is of another
// kind. The position is left at 0.
std::optional<NotchRecent> map_notch_recent_row(sqlite3_stmt* stmt);

// Purges expired clips first (through the statistics); fails only when the
// recents query cannot be prepared or bound, with the store's text.
Result<NotchSnapshot> get_notch_snapshot(const database::DbHandle& db);

std::string notch_snapshot_to_json(const NotchSnapshot& snapshot);
void to_json(nlohmann::ordered_json& j, const NotchSnapshot& snapshot);

}  // namespace corvane::notch
