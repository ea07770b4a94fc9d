/*
 * Chooses a decoder for an in-memory image by comparing its first bytes with known signatures, and
 * computes RGBA buffer sizes with overflow checks. PNG goes to decode_png, JPEG and BMP to
 * decode_with_stb, each with the caller's byte limit; other input, empty input included, fails
 * with a text before a decoder runs.
 */
#include "clipboard/codecs/image_codec.h"

#include <algorithm>
#include <array>
#include <new>

#include "clipboard/codecs/codec_formats.h"

namespace corvane::clipboard {
namespace {

bool starts_with(std::span<const std::uint8_t> bytes, std::span<const std::uint8_t> magic) {
  return bytes.size() >= magic.size() && std::equal(magic.begin(), magic.end(), bytes.begin());
}

constexpr std::array<std::uint8_t, 8> png_magic{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::array<std::uint8_t, 3> jpeg_magic{0xFF, 0xD8, 0xFF};
constexpr std::array<std::uint8_t, 2> bmp_magic{'B', 'M'};

}  // namespace

std::optional<std::uint64_t> rgba_byte_count(std::uint64_t width, std::uint64_t height) {
  // Both products are checked: 2^32 x 2^30 is 2^62 pixels, which fits, but four bytes each makes
  // 2^64, so the answer is none.
  std::uint64_t pixels = 0, bytes = 0;
  if (__builtin_mul_overflow(width, height, &pixels) || __builtin_mul_overflow(pixels, 4, &bytes))
    return std::nullopt;
  return bytes;
}

Result<platform::RgbaImage> decode_image_bytes(std::span<const std::uint8_t> bytes,
                                               std::uint64_t limit) {
  using Image = Result<platform::RgbaImage>;
  try {
    if (starts_with(bytes, png_magic)) return codec::decode_png(bytes, limit);
    if (starts_with(bytes, jpeg_magic) || starts_with(bytes, bmp_magic))
      return codec::decode_with_stb(bytes, limit);
  } catch (const std::bad_alloc&) {
    return Image::fail(codec::too_large_text);  // what the limit would have said
  }
  return Image::fail("The image format could not be determined");
}

}  // namespace corvane::clipboard
