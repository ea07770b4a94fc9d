/*
 * Builds image files in memory for the codec tests, with stb as the encoder and zlib for the
 * checksum. The JPEG, BMP and PNG makers hand stb a callback that collects its output in a byte
 * vector, while the header-only PNG is put together by hand. The implementation macro makes this
 * the one source file that holds stb's function bodies.
 */
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb/stb_image_write.h>
#include <zlib.h>

#include "clipboard/test_images.h"

namespace corvane::clipboard::testing {
namespace {

// stb may deliver a file in several pieces, so each piece goes after the earlier ones.
void append(void* ctx, void* data, int size) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(ctx);
  auto* p = static_cast<std::uint8_t*>(data);
  out->insert(out->end(), p, p + size);
}

// PNG stores its integers high byte first: 13 becomes 0, 0, 0, 13.
void put_be32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

}  // namespace

platform::RgbaImage pattern_image(std::uint32_t width, std::uint32_t height) {
  platform::RgbaImage image{width, height, {}};
  image.rgba.resize(std::size_t{width} * height * 4);
  // Neighbouring bytes differ by 37 or 38 modulo 256: byte 6 is 222 and byte 7 is 259 + 1 = 260,
  // kept as 4.
  for (std::size_t i = 0; i < image.rgba.size(); ++i)
    image.rgba[i] = static_cast<std::uint8_t>(i * 37 + i / 7);
  return image;
}

std::vector<std::uint8_t> jpeg_file(const platform::RgbaImage& image) {
  std::vector<std::uint8_t> out;
  stbi_write_jpg_to_func(append, &out, static_cast<int>(image.width),
                         static_cast<int>(image.height), 4, image.rgba.data(), 95);
  return out;
}

std::vector<std::uint8_t> bmp_file(const platform::RgbaImage& image) {
  std::vector<std::uint8_t> out;
  stbi_write_bmp_to_func(append, &out, static_cast<int>(image.width),
                         static_cast<int>(image.height), 4, image.rgba.data());
  return out;
}

std::vector<std::uint8_t> png_file(const std::vector<std::uint8_t>& samples, int width, int height,
                                   int channels) {
  std::vector<std::uint8_t> out;
  // The last argument is the row stride in bytes; rows lie packed with no padding.
  stbi_write_png_to_func(append, &out, width, height, channels, samples.data(), width * channels);
  return out;
}

std::vector<std::uint8_t> png_header_only(std::uint32_t width, std::uint32_t height) {
  std::vector<std::uint8_t> out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  // The length counts only the chunk's data: 4 + 4 bytes of size and 5 of format.
  put_be32(out, 13);
  const std::size_t type_at = out.size();
  for (char c : {'I', 'H', 'D', 'R'}) out.push_back(static_cast<std::uint8_t>(c));
  put_be32(out, width);
  put_be32(out, height);
  for (std::uint8_t b : {8, 6, 0, 0, 0}) out.push_back(b);  // 8-bit RGBA, deflate, no interlace
  // The checksum covers the type and data but not the length, so it starts at type_at, 12 bytes
  // in, and spans 4 + 13 = 17 bytes.
  put_be32(out, static_cast<std::uint32_t>(crc32(0, out.data() + type_at, 17)));
  return out;
}

}  // namespace corvane::clipboard::testing
