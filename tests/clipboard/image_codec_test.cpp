/*
 * Feeds small files built in memory to decode_image_bytes and checks the pixels, the memory limit
 * and the error texts. Some inputs are cut short or patched after encoding to reach a given fault.
 * The last test covers rgba_byte_count, the size arithmetic for four bytes per pixel.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "clipboard/codecs/image_codec.h"
#include "clipboard/test_images.h"

namespace corvane::clipboard {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A failed encode is recorded and yields an empty buffer, because the fatal ASSERT macros cannot
// be used in a function that returns a value.
Bytes png_of(const platform::RgbaImage& image) {
  auto png = encode_png_rgba(image.width, image.height, image.rgba);
  EXPECT_TRUE(png) << png.error;
  return png ? *png : Bytes{};
}

// Overwrites four bytes, lowest first: 100000 is 0x000186A0 and is stored as A0 86 01 00. The
// caller must keep at + 4 within the buffer.
void put_le32(Bytes& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

TEST(DecodeImageBytes, RefusesHugeDeclaredSizesFromTheHeader) {
  // 100000 x 100000 RGBA is 40 GB: refused before a pixel buffer exists
  // (an attempt to allocate it would fail differently or exhaust memory).
  auto png = decode_image_bytes(testing::png_header_only(100000, 100000));
  ASSERT_FALSE(png);
  EXPECT_EQ(png.error, "Memory limit exceeded");

  auto huge_bmp = testing::bmp_file(testing::pattern_image(2, 2));
  // A BMP stores its width at byte 18 and its height at byte 22, so the file now claims a huge
  // image while holding the data of four pixels.
  put_le32(huge_bmp, 18, 100000);
  put_le32(huge_bmp, 22, 100000);
  auto bmp = decode_image_bytes(huge_bmp);
  ASSERT_FALSE(bmp);
  EXPECT_EQ(bmp.error, "Memory limit exceeded");
}

TEST(DecodeImageBytes, LimitCountsDecodedRgbaBytes) {
  for (Bytes file :
       {png_of(testing::pattern_image(16, 16)), testing::bmp_file(testing::pattern_image(16, 16)),
        testing::jpeg_file(testing::pattern_image(16, 16))}) {
    // The limit is inclusive: 16 x 16 x 4 = 1024 bytes passes and a limit of 1023 refuses, for all
    // three formats alike.
    EXPECT_TRUE(decode_image_bytes(file, 16 * 16 * 4));
    auto refused = decode_image_bytes(file, 16 * 16 * 4 - 1);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error, "Memory limit exceeded");
  }
  // 512 x 1024 x 1024 bytes.
  EXPECT_EQ(max_decoded_image_bytes, 536'870'912u);
}

// Bytes with no known signature and a known signature with nothing usable behind it give different
// texts, so the rows tell format detection apart from decoding.
TEST(DecodeImageBytes, BrokenFilesFailWithTheDecodersText) {
  Bytes png = png_of(testing::pattern_image(40, 30));
  struct Case {
    const char* name;
    Bytes bytes;
    const char* error;
  } cases[] = {
      {"truncated png", Bytes(png.begin(), png.begin() + png.size() / 2), "end of stream"},
      {"header only png", testing::png_header_only(4, 4), "end of stream"},
      {"text file", Bytes{'h', 'e', 'l', 'l', 'o', '\n'},
       "The image format could not be determined"},
      {"empty", Bytes{}, "The image format could not be determined"},
      {"jpeg signature only", Bytes{0xFF, 0xD8, 0xFF}, "Image not of any known type, or corrupt"},
      {"bmp signature only", Bytes{'B', 'M', 0, 0}, "Image not of any known type, or corrupt"},
  };
  for (const auto& c : cases) {
    auto r = decode_image_bytes(c.bytes);
    ASSERT_FALSE(r) << c.name;
    EXPECT_EQ(r.error, c.error) << c.name;
  }
}

TEST(DecodeImageBytes, ReadsJpegAndBmpAsRgba) {
  // One flat colour, because JPEG is lossy: BMP must return it exactly, while JPEG may differ by
  // up to 4 in each channel.
  platform::RgbaImage flat{24, 16, {}};
  for (int i = 0; i < 24 * 16; ++i) flat.rgba.insert(flat.rgba.end(), {200, 100, 50, 255});

  auto bmp = decode_image_bytes(testing::bmp_file(flat));
  ASSERT_TRUE(bmp) << bmp.error;
  EXPECT_EQ(bmp->width, 24u);
  EXPECT_EQ(bmp->height, 16u);
  EXPECT_EQ(bmp->rgba, flat.rgba);

  auto jpeg = decode_image_bytes(testing::jpeg_file(flat));
  ASSERT_TRUE(jpeg) << jpeg.error;
  EXPECT_EQ(jpeg->width, 24u);
  EXPECT_EQ(jpeg->height, 16u);
  // The loop below indexes both buffers with the same i, so their sizes must match first.
  ASSERT_EQ(jpeg->rgba.size(), flat.rgba.size());
  for (std::size_t i = 0; i < flat.rgba.size(); ++i)
    ASSERT_LE(std::abs(int{jpeg->rgba[i]} - int{flat.rgba[i]}), 4) << "byte " << i;
}

TEST(DecodeImageBytes, ExpandsGreyAndRgbPngsToOpaqueRgba) {
  const std::vector<std::uint8_t> samples{10, 20, 30, 40, 50, 60};
  // Grey: six pixels; RGB: two pixels.
  auto grey = decode_image_bytes(testing::png_file(samples, 6, 1, 1));
  ASSERT_TRUE(grey) << grey.error;
  ASSERT_EQ(grey->rgba.size(), 24u);
  // Each grey sample is repeated for red, green and blue with alpha 255, so 10 becomes 10, 10, 10,
  // 255.
  EXPECT_EQ((Bytes(grey->rgba.begin(), grey->rgba.begin() + 8)),
            (Bytes{10, 10, 10, 255, 20, 20, 20, 255}));

  // The same six samples, now read as an image 1 wide and 2 high with three channels.
  auto rgb = decode_image_bytes(testing::png_file(samples, 1, 2, 3));
  ASSERT_TRUE(rgb) << rgb.error;
  EXPECT_EQ(rgb->width, 1u);
  EXPECT_EQ(rgb->height, 2u);
  EXPECT_EQ(rgb->rgba, (Bytes{10, 20, 30, 255, 40, 50, 60, 255}));
}

TEST(RgbaByteCount, DetectsOverflow) {
  EXPECT_EQ(rgba_byte_count(3, 5), 60u);
  EXPECT_EQ(rgba_byte_count(0, 0xFFFFFFFFu), 0u);
  EXPECT_EQ(rgba_byte_count(0xFFFFFFFFu, 0xFFFFFFFFu), std::nullopt);
  // 2^31 x 2^31 x 4 is 2^64, one more than 64 bits can hold. One row fewer, on the next line,
  // gives 2^64 - 2^33, which fits.
  EXPECT_EQ(rgba_byte_count(1ull << 31, 1ull << 31), std::nullopt);
  EXPECT_EQ(rgba_byte_count(1ull << 31, (1ull << 31) - 1), 0xFFFFFFFE00000000ull);
}

}  // namespace
}  // namespace corvane::clipboard
