#pragma once
// The image data URL: how image clips are stored and exchanged.
// "data:image/png;base64," followed by the padded standard Base64 of a PNG.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "platform/clipboard.h"

namespace corvane::clipboard {

inline constexpr std::string_view png_data_url_prefix = "data:image/png;base64,";

// Encodes the first width x height x 4 bytes as an RGBA PNG data URL. Fails
// with "Failed to create ImageBuffer from raw bytes" when the bytes are too
// few (or the size overflows), else with the encoder's text.
Result<std::string> image_to_png_data_url(const platform::RgbaImage& image);

// True when the trimmed text starts with "data:image/", or starts with
// "data:" and holds ";base64," (a Base64 data URL of any media type).
bool is_image_data_url(std::string_view text);

// The bytes a data URL's Base64 payload encodes. Takes the part after the
// first comma when the part before it starts with "data:" or holds "image",
// else the whole text; white space anywhere is ignored. Fails with "Failed to
// decode base64 image data: " and the decoder's description.
Result<std::vector<std::uint8_t>> decode_image_data_url(std::string_view text);

}  // namespace corvane::clipboard
