#pragma once
// A synthetic screenshot: window chrome and flat panels, lines of text-like
// glyphs, and a noisy photo region, the same on every run.

#include <cstdint>

#include "platform/clipboard.h"

namespace corvane::clipboard::bench {

platform::RgbaImage screenshot_image(std::uint32_t width, std::uint32_t height);

}  // namespace corvane::clipboard::bench
