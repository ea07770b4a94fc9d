#pragma once
// One entry of a clip list, as the pages receive it.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <sqlite3.h>
#include <nlohmann/json_fwd.hpp>

namespace corvane::database {

// Listed instead of an image clip's content, followed by the content's byte
// count; the page then fetches the image by id.
inline constexpr const char* kImageMarkerPrefix = "__corvane_image__:";

struct ClipRow {
  std::string content;  // the text, or the image marker
  std::string category;
  std::string created_at;  // UTC, "YYYY-MM-DD HH:MM:SS"
  std::int64_t id = 0;
  std::int64_t pinned = 0;
  std::int64_t saved = 0;
  std::optional<std::int64_t> expires_at;  // Unix seconds; none = never

  bool operator==(const ClipRow&) const = default;
};

// The row of a list statement whose columns are id, content, category,
// created_at, pinned, saved, expires_at; nothing when any value is unreadable.
std::optional<ClipRow> map_clip_row(sqlite3_stmt* stmt);

// The 7-element JSON array [content, category, created_at, id, pinned, saved,
// expires_at]; a vector of rows converts to an array of these.
void to_json(nlohmann::ordered_json& j, const ClipRow& row);

// The rows as a JSON array of those arrays, their strings moved, not copied.
nlohmann::ordered_json clip_list_json(std::vector<ClipRow>&& rows);

}  // namespace corvane::database
