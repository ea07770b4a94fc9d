/*
 * Decodes JPEG and BMP bytes to RGBA through stb_image. The header alone is read first and its
 * size checked against the limit; only then are the pixels decoded and copied into the image's own
 * vector. Failures carry the text of stbi_failure_reason.
 */
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#include <stb/stb_image.h>

#include <climits>
#include <cstdlib>
#include <memory>

#include "clipboard/codecs/codec_formats.h"
#include "clipboard/codecs/image_codec.h"

namespace corvane::clipboard::codec {

Result<platform::RgbaImage> decode_with_stb(std::span<const std::uint8_t> bytes,
                                            std::uint64_t limit) {
  using Image = platform::RgbaImage;
  // The library takes the length as an int, so longer input is refused before the cast could
  // change it.
  if (bytes.size() > INT_MAX) return fail(too_large_text);
  const int len = static_cast<int>(bytes.size());

  int width = 0, height = 0, channels = 0;
  if (!stbi_info_from_memory(bytes.data(), len, &width, &height, &channels))
    return fail(stbi_failure_reason());
  auto size =
      rgba_byte_count(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height));
  if (!size || *size > limit) return fail(too_large_text);

  // The 4 asks for RGBA whatever the file holds; channels still reports the file's own count, so
  // sizes never use it.
  std::unique_ptr<stbi_uc, decltype(&stbi_image_free)> pixels(
      stbi_load_from_memory(bytes.data(), len, &width, &height, &channels, 4), &stbi_image_free);
  if (!pixels) return fail(stbi_failure_reason());
  // The header and the decode read the same bytes; should they ever disagree
  // the buffer is taken by what the decode reports.
  size = rgba_byte_count(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height));
  if (!size || *size > limit) return fail(too_large_text);

  Image image;
  image.width = static_cast<std::uint32_t>(width);
  image.height = static_cast<std::uint32_t>(height);
  image.rgba.assign(pixels.get(), pixels.get() + *size);
  return Result<Image>::ok(std::move(image));
}

}  // namespace corvane::clipboard::codec
