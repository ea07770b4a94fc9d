#pragma once
// In-memory image codec: PNG encoding of RGBA pixels, and decoding of PNG,
// JPEG and BMP files (format told by their first bytes) to 8-bit RGBA.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "base/result.h"
#include "platform/clipboard.h"

namespace corvane::clipboard {

// What one decode may allocate for its pixels: 512 MiB.
inline constexpr std::uint64_t max_decoded_image_bytes = platform::max_image_bytes;

// width x height x 4, or none when it does not fit in 64 bits.
std::optional<std::uint64_t> rgba_byte_count(std::uint64_t width, std::uint64_t height);

// An 8-bit RGBA PNG file of `rgba`, which holds exactly width x height x 4
// bytes. Fails with the encoder's text (for example for a zero width).
Result<std::vector<std::uint8_t>> encode_png_rgba(std::uint32_t width, std::uint32_t height,
                                                  std::span<const std::uint8_t> rgba);

// Decodes a PNG, JPEG or BMP file to RGBA. The image's size is read from its
// header and checked against `limit` before any pixel buffer exists. Fails
// with the decoder's text.
Result<platform::RgbaImage> decode_image_bytes(std::span<const std::uint8_t> bytes,
                                               std::uint64_t limit = max_decoded_image_bytes);

}  // namespace corvane::clipboard
