#pragma once
// Image bytes as they travel over the clipboard, to and from 8-bit RGBA.

#include <cstddef>
#include <cstdint>

#include "platform/clipboard.h"

namespace corvane::platform::gtk {

// Decodes PNG exactly (no gamma or colour conversion; 16-bit channels are
// cut to 8); other formats (BMP, JPEG) through GdkPixbuf. A declared size
// above max_image_bytes fails before any pixel buffer exists, a failed
// allocation is a failed decode, and the bytes that failed last fail again
// at once, without another decode. `plain_rgba_png` says the bytes passed
// `is_plain_rgba_png` (plain_png.h): they are then inflated in one call.
Result<RgbaImage> decode_clipboard_image(const std::uint8_t* data, std::size_t size,
                                         bool plain_rgba_png = false);

// How many decodes have run (answers from the last failure do not count).
std::uint64_t clipboard_image_decodes();

}  // namespace corvane::platform::gtk
