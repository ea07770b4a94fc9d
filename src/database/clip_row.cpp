/*
 * Turns a row of a list statement into a ClipRow, and ClipRows into the JSON arrays the pages
 * receive. map_clip_row reads through the strict column helpers, so a row comes out complete or
 * not at all. The two JSON writers fill the same seven slots in the same order and must change
 * together.
 */
#include "database/clip_row.h"

#include <nlohmann/json.hpp>

#include "database/statement.h"

namespace corvane::database {

std::optional<ClipRow> map_clip_row(sqlite3_stmt* stmt) {
  auto content = column_text(stmt, 1);
  auto category = column_text(stmt, 2);
  auto created_at = column_text(stmt, 3);
  auto id = column_int(stmt, 0);
  auto pinned = column_int(stmt, 4);
  auto saved = column_int(stmt, 5);
  if (!content || !category || !created_at || !id || !pinned || !saved) return std::nullopt;
  std::optional<std::int64_t> expires_at;
  // NULL is a legal expiry, so it is told apart first: column_int answers nothing for NULL and for
  // a wrong type alike.
  if (sqlite3_column_type(stmt, 6) != SQLITE_NULL) {
    expires_at = column_int(stmt, 6);
    if (!expires_at) return std::nullopt;
  }
  return ClipRow{
      std::move(*content), std::move(*category), std::move(*created_at), *id, *pinned, *saved,
      expires_at};
}

void to_json(nlohmann::ordered_json& j, const ClipRow& row) {
  j = nlohmann::ordered_json::array(
      {row.content, row.category, row.created_at, row.id, row.pinned, row.saved, nullptr});
  // Slot 6 already holds null, so a row without an expiry still has seven elements.
  if (row.expires_at) j[6] = *row.expires_at;
}

nlohmann::ordered_json clip_list_json(std::vector<ClipRow>&& rows) {
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  list.get_ref<nlohmann::ordered_json::array_t&>().reserve(rows.size());
  for (ClipRow& row : rows) {
    list.push_back(nlohmann::ordered_json::array({std::move(row.content), std::move(row.category),
                                                  std::move(row.created_at), row.id, row.pinned,
                                                  row.saved, nullptr}));
    if (row.expires_at) list.back()[6] = *row.expires_at;
  }
  // The strings were moved out above, so the caller gets back an empty vector, not hollow rows.
  rows.clear();
  return list;
}

}  // namespace corvane::database
