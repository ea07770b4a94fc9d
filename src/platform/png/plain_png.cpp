/*
 * Decides in one pass over the chunks whether a PNG is plain 8-bit RGBA. Each chunk must fit in
 * the data and match its checksum before its type is looked at; the first must be a suitable IHDR,
 * and later ones must be image data, the end, or of a kind known not to alter the pixels.
 */
#include "platform/png/plain_png.h"

#include <libdeflate.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

namespace corvane::platform {
namespace {

constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

// Chunks that describe the file, not the pixels.
constexpr std::array<std::string_view, 5> kHarmless{"pHYs", "tEXt", "zTXt", "iTXt", "tIME"};

std::uint32_t be32(const std::uint8_t* p) {
  return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

}  // namespace

bool is_plain_rgba_png(const std::uint8_t* data, std::size_t size) {
  if (size < sizeof kSignature || std::memcmp(data, kSignature, sizeof kSignature) != 0)
    return false;
  std::size_t pos = sizeof kSignature;
  bool first = true, seen_data = false;
  // Twelve bytes are the least a chunk takes: length, type and checksum, four each. pos never
  // passes size, so the subtraction cannot wrap.
  while (size - pos >= 12) {
    const std::uint32_t length = be32(data + pos);
    // Compared by subtraction, so a huge length cannot overflow a sum.
    if (length > size - pos - 12) return false;
    const std::string_view type(reinterpret_cast<const char*>(data + pos + 4), 4);
    const std::uint8_t* body = data + pos + 8;
    // The checksum covers the type and the body but not the length field.
    const std::uint32_t crc = libdeflate_crc32(0, data + pos + 4, length + 4);
    if (crc != be32(body + length)) return false;
    pos += 12 + std::size_t(length);
    if (first) {
      // 8 bits per channel, colour with alpha, the standard compression and filters.
      if (type != "IHDR" || length != 13 || body[8] != 8 || body[9] != 6 || body[10] != 0 ||
          body[11] != 0)
        return false;
      first = false;
    } else if (type == "IDAT") {
      seen_data = true;
    } else if (type == "IEND") {
      return seen_data && pos == size;
    } else if (type == "sBIT") {
      // Significant bits: harmless when it says all eight are (as GdkPixbuf writes).
      if (length != 4 || std::any_of(body, body + 4, [](std::uint8_t b) { return b != 8; }))
        return false;
    } else if (std::find(kHarmless.begin(), kHarmless.end(), type) == kHarmless.end()) {
      // An unlisted type, such as gAMA or PLTE, may change how the pixels look.
      return false;
    }
  }
  // The data ran out before an IEND.
  return false;
}

}  // namespace corvane::platform
