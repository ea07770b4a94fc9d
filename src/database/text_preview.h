#pragma once
// Lists carry a long text as a preview: the marker, the text's byte count and
// its first characters. The whole text travels only one clip at a time.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <sqlite3.h>

namespace corvane::database {

inline constexpr const char* kTextMarkerPrefix = "__corvane_text__:";
inline constexpr std::int64_t kPreviewAboveBytes = 65'536;  // longer texts list as a preview
inline constexpr std::size_t kPreviewChars = 16'384;

// The longest start of `text` with at most `chars` characters; nothing when
// that start is not valid UTF-8.
std::optional<std::string_view> utf8_prefix(std::string_view text, std::size_t chars);

// The first kPreviewChars characters of the text clip `id`, read through the
// incremental blob interface so only the pages holding them are loaded.
// Nothing when the row is gone or the start is not valid UTF-8.
std::optional<std::string> read_text_preview(sqlite3* db, std::int64_t id);

}  // namespace corvane::database
