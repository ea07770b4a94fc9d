#pragma once
// The island's countdowns: purges run-out clips (announcing it), then lists
// the clips whose timers still run, soonest first.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <sqlite3.h>
#include <nlohmann/json.hpp>

#include "base/result.h"
#include "database/db_handle.h"
#include "platform/app.h"

namespace corvane::notch {

struct NotchTimer {
  std::int64_t id = 0;
  std::string category;
  std::string preview;          // empty for image clips
  std::int64_t expires_at = 0;  // Unix seconds
  std::int64_t position = 0;    // place among all clips, 1 = newest
  bool operator==(const NotchTimer&) const = default;
};

// Columns id, category, cut preview, expires_at, position; nothing when any
// is of another kind (an expiry stored as a real, for one).
std::optional<NotchTimer> map_notch_timer_row(sqlite3_stmt* stmt);

// Emits `clips-changed` (with the store lock held) only when the purge removed
// a clip. Fails only when the listing cannot be prepared or bound.
Result<std::vector<NotchTimer>> get_notch_timers(platform::App& app, const database::DbHandle& db);

std::string notch_timer_to_json(const NotchTimer& timer);
std::string notch_timers_to_json(const std::vector<NotchTimer>& timers);
void to_json(nlohmann::ordered_json& j, const NotchTimer& timer);

}  // namespace corvane::notch
