// The quick decoder of copied 8-bit RGBA PNG files, against PNG files made
// here row by row with every filter type (each row filtered by its own
// straightforward loop: Sub, Up, Average, Paeth) and against the general
// decoder.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "platform/gtk/clipboard_image_codec.h"
#include "platform/png/plain_png.h"
#include "platform/png/plain_png_decode.h"

namespace corvane::testing {
namespace {

using platform::decode_plain_rgba_png;
using platform::is_plain_rgba_png;
using platform::RgbaImage;
using platform::gtk::decode_clipboard_image;

// PNG stores its numbers with the highest byte first: 258 becomes 0, 0, 1, 2.
void put_be32(std::string& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out += char((v >> shift) & 0xFF);
}

// The length counts the body alone, while the checksum covers type and body but not the length.
void put_chunk(std::string& png, const std::string& type, const std::string& body) {
  put_be32(png, std::uint32_t(body.size()));
  png += type + body;
  const std::string both = type + body;
  put_be32(png, std::uint32_t(crc32(0, reinterpret_cast<const Bytef*>(both.data()), both.size())));
}

// Picks the neighbour nearest to a + b - c; on a tie a (left) wins over b (above), and b over c
// (above left). For 10, 20, 12 the estimate is 18, the distances are 8, 2 and 6, and the answer is
// 20.
int paeth(int a, int b, int c) {
  const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// The filtered rows of `image`, row y with filter `filter_of(y)`.
template <class FilterOf>
std::string filtered_rows(const RgbaImage& image, FilterOf filter_of) {
  const std::size_t stride = std::size_t(image.width) * 4;
  std::string out;
  for (std::uint32_t y = 0; y < image.height; ++y) {
    const int filter = filter_of(y);
    // Every row starts with its filter number, so a row takes stride + 1 bytes in the output.
    out += char(filter);
    const std::uint8_t* row = image.rgba.data() + y * stride;
    const std::uint8_t* up = y ? row - stride : nullptr;
    for (std::size_t i = 0; i < stride; ++i) {
      // The left neighbour is the same channel one pixel back, hence 4 bytes. Neighbours outside
      // the image count as 0. All three are read from the unfiltered pixels, which is what a
      // decoder has restored by then.
      const int a = i >= 4 ? row[i - 4] : 0, b = up ? up[i] : 0, c = up && i >= 4 ? up[i - 4] : 0;
      const int predictor[] = {0, a, b, (a + b) / 2, paeth(a, b, c)};
      // Differences wrap to a byte: 3 - 250 is -247, stored as 9, and adding 250 back gives 3
      // again.
      out += char((row[i] - (filter <= 4 ? predictor[filter] : 0)) & 0xFF);
    }
  }
  return out;
}

// An RGBA PNG of `rows` (filtered), its stream cut into IDAT chunks of at
// most `chunk` bytes.
std::string png_of(std::uint32_t width, std::uint32_t height, const std::string& rows,
                   std::size_t chunk = 1 << 20, std::uint8_t interlace = 0) {
  std::string png("\x89PNG\r\n\x1a\n", 8), ihdr;
  put_be32(ihdr, width);
  put_be32(ihdr, height);
  // Bit depth 8, colour type 6 (RGBA), then compression and filter method 0. `interlace` only sets
  // the flag; the rows stay in plain order.
  ihdr += std::string{char(8), char(6), char(0), char(0), char(interlace)};
  put_chunk(png, "IHDR", ihdr);
  // `size` goes in as the room available and comes back as the bytes used, so the string is cut to
  // it before it is split into chunks.
  uLongf size = compressBound(rows.size());
  std::string stream(size, '\0');
  EXPECT_EQ(compress2(reinterpret_cast<Bytef*>(stream.data()), &size,
                      reinterpret_cast<const Bytef*>(rows.data()), rows.size(), 6),
            Z_OK);
  stream.resize(size);
  // The cuts fall anywhere in the compressed stream, so a reader has to join the chunk bodies
  // before it can inflate them.
  for (std::size_t at = 0; at < stream.size(); at += chunk)
    put_chunk(png, "IDAT", stream.substr(at, chunk));
  put_chunk(png, "IEND", "");
  return png;
}

// A fixed seed gives the same picture on each run. Bytes 0 to 63 are 0, 64 to 191 are noise, 192
// to 255 are 0 again; the run at 384 holds 1.
RgbaImage noise(std::uint32_t w, std::uint32_t h, unsigned seed) {
  RgbaImage image{w, h, std::vector<std::uint8_t>(std::size_t(w) * h * 4)};
  std::mt19937 rng(seed);
  // Runs of equal bytes beside noise, so every predictor meets both.
  for (std::size_t i = 0; i < image.rgba.size(); ++i)
    image.rgba[i] = (i / 64) % 3 == 0 ? std::uint8_t(i / 256) : std::uint8_t(rng());
  return image;
}

const std::uint8_t* bytes_of(const std::string& s) {
  return reinterpret_cast<const std::uint8_t*>(s.data());
}

TEST(PlainPngDecode, EveryFilterInEveryOrderGivesThePixelsExactly) {
  struct Size {
    std::uint32_t w, h;
  };
  // A single pixel has neither a left nor an upper neighbour, so it tries each filter with all
  // predictors at 0.
  for (const Size size : {Size{1, 1}, Size{5, 7}, Size{64, 33}}) {
    const RgbaImage image = noise(size.w, size.h, size.w * 31 + size.h);
    // Shifting the cycle puts each filter on the first row once, where there is no row above:
    // starting at 3 the rows use 3, 4, 0, 1, 2 and so on.
    for (int first = 0; first < 5; ++first) {
      for (std::size_t chunk : {std::size_t(1) << 20, std::size_t(100)}) {
        SCOPED_TRACE(std::to_string(size.w) + " x " + std::to_string(size.h) + ", first filter " +
                     std::to_string(first) + ", IDAT of " + std::to_string(chunk));
        const std::string png =
            png_of(size.w, size.h,
                   filtered_rows(image, [&](std::uint32_t y) { return (y + first) % 5; }), chunk);
        ASSERT_TRUE(is_plain_rgba_png(bytes_of(png), png.size()));
        auto quick = decode_plain_rgba_png(bytes_of(png), png.size());
        ASSERT_TRUE(quick);
        EXPECT_EQ(quick->width, size.w);
        EXPECT_EQ(quick->height, size.h);
        EXPECT_EQ(quick->rgba, image.rgba);
        auto general = decode_clipboard_image(bytes_of(png), png.size());
        ASSERT_TRUE(general) << general.error;
        EXPECT_EQ(general->rgba, image.rgba);
        auto through = decode_clipboard_image(bytes_of(png), png.size(), true);
        ASSERT_TRUE(through) << through.error;
        EXPECT_EQ(through->rgba, image.rgba);
      }
    }
  }
}

TEST(PlainPngDecode, WhatItDoesNotHandleIsLeftToTheGeneralDecoder) {
  const RgbaImage image = noise(9, 4, 3);
  const std::string rows = filtered_rows(image, [](std::uint32_t y) { return y % 5; });
  std::string bad_filter = rows;
  // The first byte of the stream is the first row's filter number, and 5 is one past the last
  // defined filter.
  bad_filter[0] = char(5);
  struct Case {
    const char* name;
    std::string png;
    // Set where the general decoder has to fail as well; for the other cases the test only asks
    // that both ways of calling it agree.
    bool surely_unreadable;
  };
  // A 9 x 4 image has 4 rows of 37 bytes, 148 in all, so the first case holds 147 and the third
  // 149.
  const Case cases[] = {
      {"a row short", png_of(9, 4, rows.substr(0, rows.size() - 1)), true},
      {"an unknown filter", png_of(9, 4, bad_filter), true},
      {"a byte too many", png_of(9, 4, rows + "x"), false},
      {"interlaced", png_of(9, 4, rows, 1 << 20, 1), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The quick look accepts all of these files, the interlaced one included, so it promises no
    // successful decode; the refusal comes from the decoder itself.
    ASSERT_TRUE(is_plain_rgba_png(bytes_of(c.png), c.png.size()));
    EXPECT_FALSE(decode_plain_rgba_png(bytes_of(c.png), c.png.size()));
    // With the quick decoder refusing, the answer is the general decoder's.
    auto through = decode_clipboard_image(bytes_of(c.png), c.png.size(), true);
    auto general = decode_clipboard_image(bytes_of(c.png), c.png.size());
    if (c.surely_unreadable) {
      EXPECT_FALSE(general);
    }
    EXPECT_EQ(bool(through), bool(general));
    if (general && through) {
      EXPECT_EQ(through->rgba, general->rgba);
    }
  }
}

}  // namespace
}  // namespace corvane::testing
