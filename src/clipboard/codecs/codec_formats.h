/*
 * Declares one decoder for PNG and one shared by JPEG and BMP; both view the caller's bytes, take
 * a `limit` and answer an RGBA image or an error.
 */
#pragma once
// The per-format decoders behind decode_image_bytes.

#include <cstdint>
#include <span>

#include "base/result.h"
#include "platform/clipboard.h"

namespace corvane::clipboard::codec {

inline constexpr const char* too_large_text = "Memory limit exceeded";

Result<platform::RgbaImage> decode_png(std::span<const std::uint8_t> bytes, std::uint64_t limit);
// JPEG and BMP.
Result<platform::RgbaImage> decode_with_stb(std::span<const std::uint8_t> bytes,
                                            std::uint64_t limit);

}  // namespace corvane::clipboard::codec
