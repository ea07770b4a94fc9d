#pragma once
// Image clips as small PNG data URLs: the notch's thumbnails (longer side at
// most 192 pixels, the 24 most recently built kept in memory) and the lists'
// previews, sized for the box a page draws them in (the 48 most recently
// built kept), so no page decodes a large picture to show it small. Both are
// kept by store (the serial of its connection) and clip id.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "database/db_handle.h"
#include "platform/clipboard.h"

namespace corvane::notch {

inline constexpr std::uint32_t kThumbMaxSide = 192;
inline constexpr std::size_t kThumbCacheSize = 24;
inline constexpr std::uint32_t kPreviewMinSide = 16;
inline constexpr std::uint32_t kPreviewMaxSide = 1024;
inline constexpr std::size_t kPreviewCacheSize = 48;

struct ThumbSize {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  bool operator==(const ThumbSize&) const = default;
};

// Scaled by min(1, max_side / longer side), each side rounded half away from
// zero and at least 1. `width`, `height` and `max_side` must not be 0.
ThumbSize thumbnail_size(std::uint32_t width, std::uint32_t height,
                         std::uint32_t max_side = kThumbMaxSide);

// The thumbnail's pixels: each is the mean, rounded down, of 16 samples of
// its box of source pixels. `source` must hold width x height x 4 bytes.
platform::RgbaImage sample_thumbnail(const platform::RgbaImage& source,
                                     std::uint32_t max_side = kThumbMaxSide);

// The clip's thumbnail, from the cache when it is there; none when the clip
// is missing or its content is not a readable image. Never fails.
std::optional<std::string> get_notch_thumb(const database::DbHandle& db, std::int64_t id);

// The clip's picture with its longer side at most `max_side` (clamped to
// 16..1024) pixels, made like a thumbnail and cached by clip and size; none
// when the clip is missing or not a readable image. One is built at a time:
// decoding a large screenshot takes width x height x 4 bytes while it runs.
std::optional<std::string> get_clip_preview(const database::DbHandle& db, std::int64_t id,
                                            std::int64_t max_side);

// A deleted clip (or a cleared history) must not stay readable through the
// cache; a build already under way when one of these runs is not cached.
void forget_thumbnail(std::int64_t id);
void forget_all_thumbnails();

}  // namespace corvane::notch
