#pragma once
// The short texts by which the island shows clips and queued texts. Lengths
// count characters (Unicode scalar values), so a cut never splits one.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace corvane::notch {

// Characters of a clip's content that leave the store for a preview.
inline constexpr std::int64_t kPreviewChars = 160;
inline constexpr std::size_t kQueueLabelChars = 48;

// The first `n` characters of `s` (all of it when shorter).
std::string_view first_chars(std::string_view s, std::size_t n);

// A preview from the content the query already cut: trimmed of White_Space.
std::string notch_preview(std::string_view cut);

// Trimmed first, then cut, so the count starts at the first visible character.
std::string queue_label(std::string_view text);

}  // namespace corvane::notch
