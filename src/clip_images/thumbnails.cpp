#include "clip_images/thumbnails.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <utility>
#include <vector>

#include "clipboard/codecs/data_url.h"
#include "clipboard/codecs/image_codec.h"
#include "database/clip_queries.h"
#include "database/open.h"

namespace corvane::notch {
namespace {

// Entries by store, clip id and the longer side they were made for. Ids
// start again in a store file that replaced the old one: the serial of the
// connection keeps a picture of the old store from showing for a new clip.
struct ThumbKey {
  long long store = 0;
  std::int64_t id = 0;
  std::uint32_t side = 0;
  bool operator==(const ThumbKey&) const = default;
};

// The serial of the connection the store lock leads to now (taking the lock
// opens a replaced store file anew).
long long store_serial(const database::DbHandle& db) {
  std::lock_guard lock(db->lock);
  return database::db_connection_serial(db->conn);
}

struct ThumbnailCache {
  explicit ThumbnailCache(std::size_t limit) : limit(limit) {}
  const std::size_t limit;
  std::mutex lock;
  std::vector<std::pair<ThumbKey, std::string>> entries;  // oldest first
  // Moves on at every forget, so a build that read the store before it
  // does not put a forgotten clip back.
  std::uint64_t forgets = 0;
};

ThumbnailCache& thumbnail_cache() {
  static ThumbnailCache cache(kThumbCacheSize);
  return cache;
}

ThumbnailCache& preview_cache() {
  static ThumbnailCache cache(kPreviewCacheSize);
  return cache;
}

void insert_locked(ThumbnailCache& cache, ThumbKey key, const std::string& thumb) {
  std::erase_if(cache.entries, [key](const auto& e) { return e.first == key; });
  cache.entries.emplace_back(key, thumb);
  if (cache.entries.size() > cache.limit) cache.entries.erase(cache.entries.begin());
}

void forget_locked(ThumbnailCache& cache, std::int64_t id) {
  std::lock_guard lock(cache.lock);
  std::erase_if(cache.entries, [id](const auto& e) { return e.first.id == id; });
  ++cache.forgets;
}

void forget_all_locked(ThumbnailCache& cache) {
  std::lock_guard lock(cache.lock);
  cache.entries.clear();
  ++cache.forgets;
}

std::uint32_t scaled_side(std::uint32_t side, double scale) {
  auto n = static_cast<std::uint32_t>(std::round(side * scale));
  return n == 0 ? 1 : n;
}

// The source rows (or columns) [start, start + count) behind thumbnail
// index `i` of `thumb`, from a source of `full`.
std::pair<std::uint64_t, std::uint64_t> source_span(std::uint64_t i, std::uint64_t thumb,
                                                    std::uint64_t full) {
  const std::uint64_t start = i * full / thumb;
  const std::uint64_t end = (i + 1) * full / thumb;
  return {start, std::max(end, start + 1) - start};
}

std::optional<std::string> build_thumbnail(const std::string& content, std::uint32_t max_side) {
  auto bytes = clipboard::decode_image_data_url(content);
  if (!bytes) return std::nullopt;
  auto image = clipboard::decode_image_bytes(*bytes);
  if (!image || image->width == 0 || image->height == 0) return std::nullopt;
  auto needed = clipboard::rgba_byte_count(image->width, image->height);
  if (!needed || image->rgba.size() < *needed) return std::nullopt;
  auto url = clipboard::image_to_png_data_url(sample_thumbnail(*image, max_side));
  if (!url) return std::nullopt;
  return std::move(*url);
}

}  // namespace

ThumbSize thumbnail_size(std::uint32_t width, std::uint32_t height, std::uint32_t max_side) {
  double scale = static_cast<double>(max_side) / std::max(width, height);
  if (scale >= 1.0) scale = 1.0;
  return {scaled_side(width, scale), scaled_side(height, scale)};
}

platform::RgbaImage sample_thumbnail(const platform::RgbaImage& source, std::uint32_t max_side) {
  const ThumbSize size = thumbnail_size(source.width, source.height, max_side);
  platform::RgbaImage thumb{size.width, size.height, {}};
  thumb.rgba.resize(std::size_t{size.width} * size.height * 4);
  std::uint8_t* out = thumb.rgba.data();
  for (std::uint64_t y = 0; y < size.height; ++y) {
    const auto [y0, rows] = source_span(y, size.height, source.height);
    for (std::uint64_t x = 0; x < size.width; ++x) {
      const auto [x0, cols] = source_span(x, size.width, source.width);
      unsigned sum[4] = {0, 0, 0, 0};
      for (std::uint64_t k = 0; k < 4; ++k) {
        const std::uint64_t row = y0 + k * rows / 4;
        for (std::uint64_t j = 0; j < 4; ++j) {
          const std::uint64_t col = x0 + j * cols / 4;
          const std::uint8_t* px = source.rgba.data() + (row * source.width + col) * 4;
          for (int c = 0; c < 4; ++c) sum[c] += px[c];
        }
      }
      for (int c = 0; c < 4; ++c) *out++ = static_cast<std::uint8_t>(sum[c] / 16);
    }
  }
  return thumb;
}

namespace {

// From `cache` when there, else built from the stored image and kept.
// `build_lock`, when given, is held while the picture is decoded and scaled.
std::optional<std::string> cached_or_built(ThumbnailCache& cache, const database::DbHandle& db,
                                           ThumbKey key, std::mutex* build_lock) {
  std::uint64_t forgets_before = 0;
  key.store = store_serial(db);
  {
    std::lock_guard lock(cache.lock);
    for (const auto& [entry_key, thumb] : cache.entries) {
      if (entry_key == key) return thumb;
    }
    forgets_before = cache.forgets;
  }
  Result<std::string> content;
  {
    std::lock_guard lock(db->lock);
    content = database::db_get_clip_content(db->conn, key.id);
    key.store = database::db_connection_serial(db->conn);  // the store it was read from
  }
  if (!content) return std::nullopt;
  std::unique_lock<std::mutex> building;
  if (build_lock) building = std::unique_lock(*build_lock);
  auto thumb = build_thumbnail(*content, key.side);
  if (building) building.unlock();
  if (!thumb) return std::nullopt;
  {
    std::lock_guard lock(cache.lock);
    if (cache.forgets == forgets_before) insert_locked(cache, key, *thumb);
  }
  return thumb;
}

}  // namespace

std::optional<std::string> get_notch_thumb(const database::DbHandle& db, std::int64_t id) {
  return cached_or_built(thumbnail_cache(), db, {0, id, kThumbMaxSide}, nullptr);
}

std::optional<std::string> get_clip_preview(const database::DbHandle& db, std::int64_t id,
                                            std::int64_t max_side) {
  static std::mutex build_lock;
  const auto side = static_cast<std::uint32_t>(
      std::clamp<std::int64_t>(max_side, kPreviewMinSide, kPreviewMaxSide));
  return cached_or_built(preview_cache(), db, {0, id, side}, &build_lock);
}

void forget_thumbnail(std::int64_t id) {
  forget_locked(thumbnail_cache(), id);
  forget_locked(preview_cache(), id);
}

void forget_all_thumbnails() {
  forget_all_locked(thumbnail_cache());
  forget_all_locked(preview_cache());
}

}  // namespace corvane::notch
