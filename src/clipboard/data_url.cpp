/*
 * Converts between RGBA images and Base64 data URLs. Encoding checks the buffer size, makes a PNG
 * and appends its Base64 to the fixed prefix; decoding cuts off the head, drops white space and
 * returns the raw bytes without checking that they form an image.
 */
#include "clipboard/data_url.h"

#include <span>

#include "clipboard/base64.h"
#include "clipboard/image_codec.h"
#include "clipboard/unicode_text.h"

namespace corvane::clipboard {

Result<std::string> image_to_png_data_url(const platform::RgbaImage& image) {
  auto needed = rgba_byte_count(image.width, image.height);
  // Spare bytes are allowed and cut off below: a 2 x 2 image needs 16, so 20 pass and 15 fail.
  if (!needed || image.rgba.size() < *needed)
    return Result<std::string>::fail("Failed to create ImageBuffer from raw bytes");
  auto png = encode_png_rgba(image.width, image.height,
                             std::span(image.rgba).first(static_cast<std::size_t>(*needed)));
  if (!png) return Result<std::string>::fail(std::move(png.error));
  std::string url(png_data_url_prefix);
  url += base64_encode(*png);
  return Result<std::string>::ok(std::move(url));
}

bool is_image_data_url(std::string_view text) {
  std::string_view t = trim_white_space(text);
  return t.starts_with("data:image/") ||
         (t.starts_with("data:") && t.find(";base64,") != std::string_view::npos);
}

Result<std::vector<std::uint8_t>> decode_image_data_url(std::string_view text) {
  std::string_view payload = trim_white_space(text);
  if (auto comma = payload.find(','); comma != std::string_view::npos) {
    std::string_view head = payload.substr(0, comma);
    // A comma after any other head leaves the text whole, so the decoder judges all of it.
    if (head.starts_with("data:") || head.find("image") != std::string_view::npos)
      payload.remove_prefix(comma + 1);
  }
  auto bytes = base64_decode(strip_whitespace(payload));
  if (!bytes) bytes.error = "Failed to decode base64 image data: " + bytes.error;
  return bytes;
}

}  // namespace corvane::clipboard
