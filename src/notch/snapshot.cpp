/*
 * Gathers the island's snapshot and writes it as JSON. get_notch_snapshot reads the counts, then
 * the recent clips through list_rows and map_notch_recent_row, then the two switches. Both JSON
 * forms go through snapshot_json, so they cannot drift apart.
 */
#include "notch/snapshot.h"

#include <mutex>

#include "clipboard/capture/watcher_memory.h"
#include "database/clip_queries.h"
#include "database/setting_keys.h"
#include "database/settings.h"
#include "database/statement.h"
#include "notch/notch_json.h"
#include "notch/notch_text.h"
#include "notch/row_reader.h"

namespace corvane::notch {
namespace {

// Cutting in SQL keeps long contents and image data from being copied out of the store. The id
// breaks ties between clips with the same created_at, which keeps the order stable.
constexpr const char* kRecentsSql =
    "SELECT id, category,\n"
    "  CASE WHEN category = 'image' THEN '' ELSE substr(content, 1, ?1) END,\n"
    "  pinned\n"
    "FROM clips ORDER BY created_at DESC, id DESC LIMIT ?2";

template <class Json>
Json snapshot_json(const NotchSnapshot& s) {
  Json recents = Json::array();
  for (const NotchRecent& r : s.recents) {
    Json item = Json::object();
    item["id"] = r.id;
    item["category"] = r.category;
    item["preview"] = r.preview;
    item["pinned"] = r.pinned;
    item["position"] = r.position;
    recents.push_back(std::move(item));
  }
  Json j = Json::object();
  j["recents"] = std::move(recents);
  j["total"] = s.total;
  j["today"] = s.today;
  j["universalPaste"] = s.universal_paste;
  j["paused"] = s.paused;
  return j;
}

}  // namespace

std::optional<NotchRecent> map_notch_recent_row(sqlite3_stmt* stmt) {
  auto id = database::column_int(stmt, 0);
  auto category = database::column_text(stmt, 1);
  auto cut = database::column_text(stmt, 2);
  auto pinned = database::column_int(stmt, 3);
  if (!id || !category || !cut || !pinned) return std::nullopt;
  return NotchRecent{*id, std::move(*category), notch_preview(*cut), *pinned != 0, 0};
}

Result<NotchSnapshot> get_notch_snapshot(const database::DbHandle& db) {
  std::lock_guard lock(db->lock);
  NotchSnapshot snapshot;
  // Must come before the recents query: the statistics purge expired clips, which would otherwise
  // still be listed and take up some of the 4 places.
  const database::ClipStats stats = database::db_get_clip_stats(db->conn);
  snapshot.total = stats.total;
  snapshot.today = stats.today;
  auto recents =
      list_rows(db->conn, kRecentsSql, {kPreviewChars, kRecentCount}, map_notch_recent_row);
  if (!recents) return fail(recents.error);
  snapshot.recents = std::move(*recents);
  // The mapper sees one row at a time and cannot know its place, so the numbering is done here:
  // index 0 becomes position 1.
  for (std::size_t i = 0; i < snapshot.recents.size(); ++i)
    snapshot.recents[i].position = static_cast<std::int64_t>(i) + 1;
  snapshot.universal_paste =
      database::db_setting_is_true(db->conn, database::keys::kUniversalPaste);
  // The paused state is a flag in memory, unlike universal_paste, which is read from the settings.
  snapshot.paused = clipboard::paused_flag.load();
  return Result<NotchSnapshot>::ok(std::move(snapshot));
}

std::string notch_snapshot_to_json(const NotchSnapshot& snapshot) {
  return compact_json(snapshot_json<nlohmann::ordered_json>(snapshot));
}

void to_json(nlohmann::ordered_json& j, const NotchSnapshot& snapshot) {
  j = snapshot_json<nlohmann::ordered_json>(snapshot);
}

}  // namespace corvane::notch
