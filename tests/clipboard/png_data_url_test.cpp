/*
 * Checks image_to_png_data_url, mostly by decoding its result again and comparing pixels. The way
 * back goes through decode_image_data_url and decode_image_bytes, so a failure may lie in either
 * direction. Other tests cover buffers that do not fit the stated size, images without pixels and
 * images that bring their own PNG bytes.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "base/base64.h"
#include "clipboard/codecs/data_url.h"
#include "clipboard/codecs/image_codec.h"
#include "clipboard/test_images.h"

namespace corvane::clipboard {
namespace {

platform::RgbaImage decode_url(const std::string& url) {
  auto bytes = decode_image_data_url(url);
  EXPECT_TRUE(bytes) << bytes.error;
  // EXPECT does not stop the function, so this return keeps a failed result from being
  // dereferenced; the caller then compares against an empty image.
  if (!bytes) return {};
  auto image = decode_image_bytes(*bytes);
  EXPECT_TRUE(image) << image.error;
  return image ? *image : platform::RgbaImage{};
}

TEST(ImageToPngDataUrl, EncodesAnRgbaPngThatDecodesToTheSamePixels) {
  const auto input = testing::pattern_image(7, 5);
  auto url = image_to_png_data_url(input);
  ASSERT_TRUE(url) << url.error;
  ASSERT_TRUE(url->starts_with("data:image/png;base64,"));

  auto png = *decode_image_data_url(*url);
  // The signature takes 8 bytes, the chunk length and type 8, and width and height 8 more, which
  // puts the bit depth at byte 24 and the colour type at 25.
  ASSERT_GE(png.size(), 26u);
  EXPECT_EQ(png[24], 8) << "bit depth";
  EXPECT_EQ(png[25], 6) << "colour type RGBA";

  auto output = decode_url(*url);
  EXPECT_EQ(output.width, 7u);
  EXPECT_EQ(output.height, 5u);
  EXPECT_EQ(output.rgba, input.rgba);
}

TEST(ImageToPngDataUrl, IgnoresSurplusBytes) {
  auto input = testing::pattern_image(3, 2);
  const auto exact = input.rgba;
  // 3 x 2 x 4 = 24 bytes are needed and 29 are given; the filler must not reach the encoded
  // pixels.
  input.rgba.resize(input.rgba.size() + 5, 0xEE);
  auto url = image_to_png_data_url(input);
  ASSERT_TRUE(url) << url.error;
  EXPECT_EQ(decode_url(*url).rgba, exact);
}

TEST(ImageToPngDataUrl, RefusesTooFewBytesAndOverflowingSizes) {
  // 2 x 2 needs 16 bytes and gets 15. In the last row the wrapped size of 0 would pass a plain
  // comparison with the 64 bytes given, so the overflow itself must be detected.
  const platform::RgbaImage cases[] = {
      {2, 2, std::vector<std::uint8_t>(15)},
      {1, 1, {}},
      {0xFFFFFFFFu, 0xFFFFFFFFu, std::vector<std::uint8_t>(64)},
      {0x80000000u, 0x80000000u, std::vector<std::uint8_t>(64)},  // 4 x 2^62 wraps to 0
  };
  for (const auto& image : cases) {
    auto url = image_to_png_data_url(image);
    ASSERT_FALSE(url) << image.width << "x" << image.height;
    EXPECT_EQ(url.error, "Failed to create ImageBuffer from raw bytes");
  }
}

// Zero pixels need zero bytes, so the empty buffer is large enough and the error comes from the
// encoder, naming the width or the height.
TEST(ImageToPngDataUrl, ZeroSizedImagePassesTheSizeTestAndMeetsTheEncoder) {
  for (auto [w, h] : {std::pair{0u, 0u}, std::pair{0u, 5u}, std::pair{5u, 0u}}) {
    auto url = image_to_png_data_url({w, h, {}});
    ASSERT_FALSE(url);
    EXPECT_NE(url.error, "Failed to create ImageBuffer from raw bytes");
    EXPECT_TRUE(url.error == "invalid image width" || url.error == "invalid image height")
        << url.error;
  }
}

TEST(ImageToPngDataUrl, KeepsTheCopiedPngFileWhenThereIsOne) {
  auto image = testing::pattern_image(3, 2);
  // Not a decodable PNG, so the test passes only if these bytes are encoded as they are, without
  // being parsed or rebuilt from the pixels.
  image.png = "\x89PNG the copied file";
  auto url = image_to_png_data_url(image);
  ASSERT_TRUE(url) << url.error;
  EXPECT_EQ(*url, "data:image/png;base64," +
                      base64_encode({reinterpret_cast<const std::uint8_t*>(image.png.data()),
                                     image.png.size()}));
}

TEST(ImageToPngDataUrl, ALargeImageOfNoiseComesBackExactly) {
  platform::RgbaImage input{1400, 1000, std::vector<std::uint8_t>(1400 * 1000 * 4)};
  // The fixed seed gives the same noise on each run.
  std::mt19937 rng(7);
  for (auto& b : input.rgba) b = static_cast<std::uint8_t>(rng());
  auto url = image_to_png_data_url(input);
  ASSERT_TRUE(url) << url.error;
  ASSERT_GT(url->size(), input.rgba.size()) << "noise does not compress";
  const auto output = decode_url(*url);
  EXPECT_EQ(output.width, 1400u);
  // Compared inside EXPECT_TRUE so that a mismatch does not print the two pixel buffers of
  // 5,600,000 bytes.
  EXPECT_TRUE(output.rgba == input.rgba);
}

}  // namespace
}  // namespace corvane::clipboard
