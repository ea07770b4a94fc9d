#pragma once
// The quick decoder of a plain 8-bit RGBA PNG (see plain_png.h): the image
// data is inflated in one call, about twice as fast as zlib's stream, into
// the pixel buffer itself, and the rows are unfiltered in place. Only for
// files that `is_plain_rgba_png` accepted; anything it does not handle
// (interlacing, a stream that does not inflate to exactly the rows) answers
// nothing, and the general decoder then decides.

#include <cstddef>
#include <cstdint>
#include <optional>

#include "platform/clipboard.h"

namespace corvane::platform {

// Nothing, too, when the pixels would take more than `max_bytes`.
std::optional<RgbaImage> decode_plain_rgba_png(const std::uint8_t* data, std::size_t size,
                                               std::uint64_t max_bytes = max_image_bytes);

}  // namespace corvane::platform
