/*
 * Cuts the start of a stored text by characters, not bytes: read_text_preview loads enough bytes
 * of the clip, and utf8_prefix walks them to find where the last wanted character ends.
 */
#include "database/text_preview.h"

#include <utf8proc.h>

#include <algorithm>

namespace corvane::database {

std::optional<std::string_view> utf8_prefix(std::string_view text, std::size_t chars) {
  const auto* s = reinterpret_cast<const utf8proc_uint8_t*>(text.data());
  std::size_t i = 0;
  for (std::size_t n = 0; n < chars && i < text.size(); ++n) {
    utf8proc_int32_t cp = 0;
    auto used = utf8proc_iterate(s + i, static_cast<utf8proc_ssize_t>(text.size() - i), &cp);
    if (used <= 0) return std::nullopt;
    i += static_cast<std::size_t>(used);
  }
  return text.substr(0, i);
}

std::optional<std::string> read_text_preview(sqlite3* db, std::int64_t id) {
  sqlite3_blob* blob = nullptr;
  // A failed open leaves the handle null, and closing a null handle does nothing.
  if (sqlite3_blob_open(db, "main", "clips", "content", id, 0, &blob) != SQLITE_OK) {
    sqlite3_blob_close(blob);
    return std::nullopt;
  }
  // A character is at most four bytes.
  std::string head(std::min<std::size_t>(kPreviewChars * 4, sqlite3_blob_bytes(blob)), '\0');
  int rc = sqlite3_blob_read(blob, head.data(), static_cast<int>(head.size()), 0);
  sqlite3_blob_close(blob);
  if (rc != SQLITE_OK) return std::nullopt;
  // Only a character past the limit can be split by the read: 16,384 three-byte characters end at
  // byte 49,152 of the 65,536 loaded.
  auto prefix = utf8_prefix(head, kPreviewChars);
  if (!prefix) return std::nullopt;
  head.resize(prefix->size());
  return head;
}

}  // namespace corvane::database
