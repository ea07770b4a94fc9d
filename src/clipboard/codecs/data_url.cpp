/*
 * Turns RGBA images into base64 PNG data URLs, recognizes such URLs in text and decodes them back
 * to the encoded image bytes, leaving the pixels to the image codecs. Surrounding white space is
 * accepted on the way in.
 */
#include "clipboard/codecs/data_url.h"

#include <span>

#include "base/base64.h"
#include "base/huge_pages.h"
#include "clipboard/codecs/image_codec.h"
#include "clipboard/unicode_text.h"

namespace corvane::clipboard {

Result<std::string> image_to_png_data_url(const platform::RgbaImage& image) {
  auto needed = rgba_byte_count(image.width, image.height);
  // Surplus bytes are allowed and cut off at the encoder call; refusing a short buffer here keeps
  // `first` within bounds.
  if (!needed || image.rgba.size() < *needed)
    return fail("Failed to create ImageBuffer from raw bytes");
  // A copied file that already is such a PNG is kept as it is.
  std::vector<std::uint8_t> encoded;
  // Only a view: `encoded` is declared outside the branch below so that its bytes outlive it.
  std::span<const std::uint8_t> png(reinterpret_cast<const std::uint8_t*>(image.png.data()),
                                    image.png.size());
  if (png.empty()) {
    auto made = encode_png_rgba(image.width, image.height,
                                std::span(image.rgba).first(static_cast<std::size_t>(*needed)));
    if (!made) return fail(std::move(made.error));
    encoded = std::move(*made);
    png = encoded;
  }
  std::string url;
  // Base64 writes 4 characters for each started group of 3 bytes: 10 bytes give (10 + 2) / 3 * 4 =
  // 16.
  platform::grow_in_huge_pages(url, png_data_url_prefix.size() + (png.size() + 2) / 3 * 4);
  url += png_data_url_prefix;
  base64_append(png, url);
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
    // Text before the first comma is dropped only when it looks like a header; bare base64 goes to
    // the decoder whole.
    if (head.starts_with("data:") || head.find("image") != std::string_view::npos)
      payload.remove_prefix(comma + 1);
  }
  auto bytes = base64_decode(strip_whitespace(payload));
  if (!bytes) bytes.error = "Failed to decode base64 image data: " + bytes.error;
  return bytes;
}

}  // namespace corvane::clipboard
