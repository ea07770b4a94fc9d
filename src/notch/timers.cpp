/*
 * Lists the clips whose timers still run and writes them as JSON. get_notch_timers holds the store
 * lock across the purge and the query, so no other holder of that lock can change the clips in
 * between. Rows become records in map_notch_timer_row, and single timers and lists share
 * timer_json.
 */
#include "notch/timers.h"

#include <mutex>

#include "database/clip_queries.h"
#include "database/statement.h"
#include "notch/notch_json.h"
#include "notch/notch_text.h"
#include "notch/row_reader.h"
#include "platform/clock.h"

namespace corvane::notch {
namespace {

// The position is the numbering of the snapshot's recents: newer clips are
// those created later, or in the same second with a larger id.
constexpr const char* kTimersSql =
    "SELECT c.id, c.category,\n"
    "  CASE WHEN c.category = 'image' THEN '' ELSE substr(c.content, 1, ?1) END,\n"
    "  c.expires_at,\n"
    "  1 + (SELECT COUNT(*) FROM clips newer\n"
    "    WHERE newer.created_at > c.created_at\n"
    "    OR (newer.created_at = c.created_at AND newer.id > c.id))\n"
    "  FROM clips c WHERE c.expires_at IS NOT NULL AND c.expires_at > ?2\n"
    "  ORDER BY c.expires_at ASC LIMIT 8";

template <class Json>
Json timer_json(const NotchTimer& t) {
  Json j = Json::object();
  j["id"] = t.id;
  j["category"] = t.category;
  j["preview"] = t.preview;
  j["expiresAt"] = t.expires_at;
  j["position"] = t.position;
  return j;
}

}  // namespace

std::optional<NotchTimer> map_notch_timer_row(sqlite3_stmt* stmt) {
  auto id = database::column_int(stmt, 0);
  auto category = database::column_text(stmt, 1);
  auto cut = database::column_text(stmt, 2);
  auto expires_at = database::column_int(stmt, 3);
  // Counted by the query over all clips, not over the timers listed: if ids 7 and 9 share the
  // latest created_at, 9 has position 1 and 7 has position 2.
  auto position = database::column_int(stmt, 4);
  if (!id || !category || !cut || !expires_at || !position) return std::nullopt;
  return NotchTimer{*id, std::move(*category), notch_preview(*cut), *expires_at, *position};
}

Result<std::vector<NotchTimer>> get_notch_timers(platform::App& app, const database::DbHandle& db) {
  std::lock_guard lock(db->lock);
  // The purge reads the clock itself and answers 0 when it failed.
  if (database::db_purge_expired(db->conn) > 0) app.emit("clips-changed", nullptr);
  // Read after the purge, so a clip that ran out since then is still filtered by the query. The
  // comparison is strict: at time 1000, an expiry of 1000 is left out and 1001 is listed.
  const std::int64_t listing_time = platform::unix_seconds_now();
  return list_rows(db->conn, kTimersSql, {kPreviewChars, listing_time}, map_notch_timer_row);
}

std::string notch_timer_to_json(const NotchTimer& timer) {
  return compact_json(timer_json<nlohmann::ordered_json>(timer));
}

std::string notch_timers_to_json(const std::vector<NotchTimer>& timers) {
  // Starting from an explicit array makes an empty list come out as [] and not null.
  auto j = nlohmann::ordered_json::array();
  for (const NotchTimer& t : timers) j.push_back(timer_json<nlohmann::ordered_json>(t));
  return compact_json(j);
}

void to_json(nlohmann::ordered_json& j, const NotchTimer& timer) {
  j = timer_json<nlohmann::ordered_json>(timer);
}

}  // namespace corvane::notch
