#pragma once
// Image clips as small PNG data URLs (longer side at most 192 pixels), with
// the 24 most recently built kept in memory.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "database/db_handle.h"
#include "platform/clipboard.h"

namespace corvane::notch {

inline constexpr std::uint32_t kThumbMaxSide = 192;
inline constexpr std::size_t kThumbCacheSize = 24;

struct ThumbSize {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  bool operator==(const ThumbSize&) const = default;
};

// Scaled by min(1, 192 / longer side), each side rounded half away from zero
// and at least 1. `width` and `height` must not be 0.
ThumbSize thumbnail_size(std::uint32_t width, std::uint32_t height);

// The thumbnail's pixels: each is the mean, rounded down, of 16 samples of
// its box of source pixels. `source` must hold width x height x 4 bytes.
platform::RgbaImage sample_thumbnail(const platform::RgbaImage& source);

// The clip's thumbnail, from the cache when it is there; none when the clip
// is missing or its content is not a readable image. Never fails.
std::optional<std::string> get_notch_thumb(const database::DbHandle& db, std::int64_t id);

// Keeps a copy at the newest end, replacing the clip's entry, dropping the
// oldest beyond 24.
void cache_notch_thumb(std::int64_t id, const std::string& thumb);

// A deleted clip (or a cleared history) must not stay readable through the
// cache; a build already under way when one of these runs is not cached.
void forget_thumbnail(std::int64_t id);
void forget_all_thumbnails();

}  // namespace corvane::notch
