#pragma once
// Image bytes as they travel over the clipboard, to and from 8-bit RGBA.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/clipboard.h"

namespace corvane::platform::gtk {

// Decodes PNG exactly (no gamma or colour conversion; 16-bit channels are
// cut to 8); other formats (BMP, JPEG) through GdkPixbuf.
Result<RgbaImage> decode_clipboard_image(const std::vector<std::uint8_t>& bytes);

}  // namespace corvane::platform::gtk
