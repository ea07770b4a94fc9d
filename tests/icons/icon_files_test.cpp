// Every picture of the mark, as committed: a rounded square whose corners
// are see-through (so no dark square frames it on any background) and whose
// middle is solid. Icon containers are opened and each of their sizes read.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "clipboard/codecs/image_codec.h"

namespace corvane {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes read_file(const std::string& relative) {
  std::ifstream in(std::string(CORVANE_SOURCE_DIR) + "/" + relative, std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::uint32_t le32(const Bytes& b, std::size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | std::uint32_t(b[at + 3]) << 24;
}
std::uint32_t be32(const Bytes& b, std::size_t at) {
  return std::uint32_t(b[at]) << 24 | b[at + 1] << 16 | b[at + 2] << 8 | b[at + 3];
}

platform::RgbaImage decode_png(const Bytes& bytes) {
  auto image = clipboard::decode_image_bytes(bytes);
  EXPECT_TRUE(image) << image.error;
  return image ? *image : platform::RgbaImage{};
}

// An icon entry in the bitmap form: a 40-byte header, then BGRA rows from
// the bottom up (the mask after them is not read).
platform::RgbaImage decode_dib(const Bytes& b, std::size_t at) {
  const std::uint32_t w = le32(b, at + 4), h = le32(b, at + 8) / 2;
  EXPECT_EQ(b[at + 14], 32) << "bits per pixel";
  platform::RgbaImage img{w, h, Bytes(std::size_t(w) * h * 4)};
  const std::size_t pixels = at + le32(b, at);
  for (std::uint32_t y = 0; y < h; ++y)
    for (std::uint32_t x = 0; x < w; ++x) {
      const std::uint8_t* s = &b[pixels + (std::size_t(h - 1 - y) * w + x) * 4];
      std::uint8_t* d = &img.rgba[(std::size_t(y) * w + x) * 4];
      d[0] = s[2], d[1] = s[1], d[2] = s[0], d[3] = s[3];
    }
  return img;
}

std::vector<platform::RgbaImage> ico_sizes(const Bytes& b) {
  std::vector<platform::RgbaImage> out;
  const unsigned count = b[4] | b[5] << 8;
  for (unsigned i = 0; i < count; ++i) {
    const std::size_t entry = 6 + 16 * i;
    const std::size_t at = le32(b, entry + 12), size = le32(b, entry + 8);
    const Bytes body(b.begin() + long(at), b.begin() + long(at + size));
    out.push_back(body[0] == 0x89 ? decode_png(body) : decode_dib(b, at));
  }
  return out;
}

// 'icns', its length, then entries of a type, a length and a PNG body each.
std::vector<platform::RgbaImage> icns_sizes(const Bytes& b) {
  std::vector<platform::RgbaImage> out;
  EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "icns");
  for (std::size_t at = 8; at + 8 <= b.size(); at += be32(b, at + 4))
    out.push_back(
        decode_png(Bytes(b.begin() + long(at + 8), b.begin() + long(at + be32(b, at + 4)))));
  return out;
}

std::vector<platform::RgbaImage> sizes_in(const std::string& file) {
  const Bytes bytes = read_file(file);
  EXPECT_FALSE(bytes.empty()) << file;
  if (bytes.empty()) return {};
  if (file.ends_with(".ico")) return ico_sizes(bytes);
  if (file.ends_with(".icns")) return icns_sizes(bytes);
  return {decode_png(bytes)};
}

struct Picture {
  const char* file;
  std::size_t sizes;  // pictures the file holds
};

constexpr Picture kPictures[] = {
    {"icons/32x32.png", 1},
    {"icons/128x128.png", 1},
    {"icons/128x128@2x.png", 1},
    {"icons/icon.png", 1},
    {"icons/icon.ico", 6},
    {"icons/icon.icns", 7},
    {"ui/static/corvane-logo.png", 1},
    {"ui/static/corvane-logo-source.png", 1},
    {"ui/static/favicon.png", 1},
};

TEST(IconFiles, EveryPictureOfTheMarkHasSeeThroughCornersAndASolidMiddle) {
  for (const Picture& p : kPictures) {
    SCOPED_TRACE(p.file);
    const auto sizes = sizes_in(p.file);
    EXPECT_EQ(sizes.size(), p.sizes);
    for (const auto& img : sizes) {
      SCOPED_TRACE(std::to_string(img.width) + "x" + std::to_string(img.height));
      ASSERT_EQ(img.width, img.height);
      ASSERT_EQ(img.rgba.size(), std::size_t(img.width) * img.height * 4);
      const std::uint32_t last = img.width - 1, mid = img.width / 2;
      auto alpha = [&](std::uint32_t x, std::uint32_t y) {
        return int(img.rgba[(std::size_t(y) * img.width + x) * 4 + 3]);
      };
      EXPECT_EQ(alpha(0, 0), 0);
      EXPECT_EQ(alpha(last, 0), 0);
      EXPECT_EQ(alpha(0, last), 0);
      EXPECT_EQ(alpha(last, last), 0);
      EXPECT_EQ(alpha(mid, mid), 255);
    }
  }
}

}  // namespace
}  // namespace corvane
