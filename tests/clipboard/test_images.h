#pragma once
// Image files made for the codec tests by an encoder other than ours.

#include <cstdint>
#include <vector>

#include "platform/clipboard.h"

namespace corvane::clipboard::testing {

// A width x height image whose every byte differs from its neighbours.
platform::RgbaImage pattern_image(std::uint32_t width, std::uint32_t height);

std::vector<std::uint8_t> jpeg_file(const platform::RgbaImage& image);
std::vector<std::uint8_t> bmp_file(const platform::RgbaImage& image);
// A PNG of `channels` 8-bit samples per pixel (1 grey, 3 RGB, 4 RGBA).
std::vector<std::uint8_t> png_file(const std::vector<std::uint8_t>& samples, int width, int height,
                                   int channels);
// The signature and a well-formed IHDR chunk declaring width x height RGBA
// pixels, followed by nothing else.
std::vector<std::uint8_t> png_header_only(std::uint32_t width, std::uint32_t height);

}  // namespace corvane::clipboard::testing
