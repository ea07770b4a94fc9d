/*
 * Paints a picture back to front into one RGBA buffer: flat panels first, then text strokes,
 * side-bar entries and a photo region. Canvas writes the pixels, while a single Rng with a fixed
 * seed feeds the text and after it the photo. An added or reordered random draw therefore changes
 * the random pixels that follow it.
 */
#include "screenshot_image.h"

#include <algorithm>
#include <cmath>

namespace corvane::clipboard::bench {
namespace {

// Xorshift generator: the state must not be zero, because shifts and XORs would keep it at zero
// for good.
struct Rng {
  std::uint64_t s = 0x9E3779B97F4A7C15ULL;
  std::uint32_t next() {
    s ^= s << 13;
    s ^= s >> 7;
    s ^= s << 17;
    return static_cast<std::uint32_t>(s >> 32);
  }
};

struct Canvas {
  platform::RgbaImage& img;
  void fill(std::uint32_t x0, std::uint32_t y0, std::uint32_t x1, std::uint32_t y1,
            std::uint32_t rgb) {
    // The right and bottom edges are exclusive and cut to the image; a start beyond them leaves
    // the loops empty.
    x1 = std::min(x1, img.width);
    y1 = std::min(y1, img.height);
    for (std::uint32_t y = y0; y < y1; ++y)
      for (std::uint32_t x = x0; x < x1; ++x) put(x, y, rgb >> 16, rgb >> 8, rgb);
  }
  void put(std::uint32_t x, std::uint32_t y, std::uint32_t r, std::uint32_t g, std::uint32_t b) {
    std::uint8_t* p = &img.rgba[(std::size_t{y} * img.width + x) * 4];
    // The casts keep the low byte, so fill can pass shifted colours unmasked: 0x2B2F36 >> 8 is
    // 0x2B2F, stored as 0x2F.
    p[0] = static_cast<std::uint8_t>(r);
    p[1] = static_cast<std::uint8_t>(g);
    p[2] = static_cast<std::uint8_t>(b);
    p[3] = 255;
  }
};

}  // namespace

platform::RgbaImage screenshot_image(std::uint32_t width, std::uint32_t height) {
  platform::RgbaImage img{width, height,
                          std::vector<std::uint8_t>(std::size_t{width} * height * 4)};
  Canvas c{img};
  Rng rng;
  c.fill(0, 0, width, height, 0xF4F5F7);                    // desktop
  c.fill(0, 0, width, 48, 0x2B2F36);                        // title bar
  c.fill(0, 48, 360, height, 0xE3E6EA);                     // side bar
  c.fill(380, 80, width / 2 + 200, height - 60, 0xFFFFFF);  // document

  // Lines of text: glyph-sized dark strokes with word gaps.
  for (std::uint32_t line = 110; line + 22 < height - 80; line += 34) {
    std::uint32_t x = 420;
    // Gives a ragged right margin: at width 3840 a line ends between x = 1641 and x = 2040.
    const std::uint32_t end = width / 2 + 120 - (rng.next() % 400);
    while (x + 12 < end) {
      std::uint32_t word = 3 + rng.next() % 9;
      for (std::uint32_t k = 0; k < word && x + 12 < end; ++k, x += 13) {
        for (int stroke = 0; stroke < 5; ++stroke) {
          std::uint32_t gx = x + rng.next() % 10, gy = line + rng.next() % 16;
          std::uint32_t tone = 30 + rng.next() % 40;
          // Multiplying by 0x010101 copies the tone into all three channels: 30 (0x1E) becomes the
          // grey 0x1E1E1E.
          c.fill(gx, gy, gx + 2, gy + 2 + rng.next() % 5, tone * 0x010101);
        }
      }
      x += 10;
    }
  }
  // Side-bar entries.
  for (std::uint32_t y = 80; y + 40 < height; y += 56) c.fill(24, y, 300, y + 28, 0xCDD2D9);

  // A photo: smooth colour fields with sensor noise.
  const std::uint32_t px0 = width / 2 + 260, py0 = 120, px1 = width - 80, py1 = height - 200;
  for (std::uint32_t y = py0; y < py1; ++y) {
    for (std::uint32_t x = px0; x < px1; ++x) {
      double u = double(x - px0) / (px1 - px0), v = double(y - py0) / (py1 - py0);
      double sky = 0.5 + 0.5 * std::sin(u * 6.0 + v * 3.0);
      int n = static_cast<int>(rng.next() % 17) - 8;
      // One noise value from -8 to 8 is shared by the three channels, so it shifts brightness more
      // than hue. The clamp must come before the narrowing in put: 250 + 8 = 258 would otherwise
      // be stored as 2.
      auto ch = [&](double base) {
        return static_cast<std::uint32_t>(std::clamp(base + n, 0.0, 255.0));
      };
      c.put(x, y, ch(80 + 120 * sky * (1 - v)), ch(120 + 80 * v), ch(160 + 90 * (1 - sky)));
    }
  }
  return img;
}

}  // namespace corvane::clipboard::bench
