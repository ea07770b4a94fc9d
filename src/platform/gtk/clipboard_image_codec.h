#pragma once
// Image bytes as they travel over the clipboard, to and from 8-bit RGBA.

#include <cstddef>
#include <cstdint>

#include "platform/clipboard.h"

namespace corvane::platform::gtk {

// Decodes PNG exactly (no gamma or colour conversion; 16-bit channels are
// cut to 8); other formats (BMP, JPEG) through GdkPixbuf.
Result<RgbaImage> decode_clipboard_image(const std::uint8_t* data, std::size_t size);

}  // namespace corvane::platform::gtk
