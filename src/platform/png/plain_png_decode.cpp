#include "platform/png/plain_png_decode.h"

#include <libdeflate.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/huge_pages.h"

namespace corvane::platform {
namespace {

constexpr std::size_t kSignatureSize = 8;
constexpr std::size_t kPixel = 4;

std::uint32_t be32(const std::uint8_t* p) {
  return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

// The zlib stream of the image data: the one IDAT chunk in place, or the
// chunks joined into `joined`.
std::string_view image_data(const std::uint8_t* data, std::size_t size, std::string& joined) {
  std::string_view single;
  int chunks = 0;
  for (std::size_t pos = kSignatureSize; size - pos >= 12;) {
    const std::uint32_t length = be32(data + pos);
    if (length > size - pos - 12) break;
    const std::string_view type(reinterpret_cast<const char*>(data + pos + 4), 4);
    const auto* body = reinterpret_cast<const char*>(data + pos + 8);
    if (type == "IDAT") {
      if (++chunks == 1) {
        single = {body, length};
      } else {
        if (chunks == 2) joined.assign(single);
        joined.append(body, length);
      }
    }
    pos += 12 + std::size_t(length);
  }
  return chunks > 1 ? std::string_view(joined) : single;
}

#if defined(__SSE2__)
using Px = __m128i;  // one pixel, a channel in each 16-bit lane
Px load(const std::uint8_t* p) {
  std::int32_t v;
  std::memcpy(&v, p, 4);
  return _mm_unpacklo_epi8(_mm_cvtsi32_si128(v), _mm_setzero_si128());
}
void store(std::uint8_t* p, Px v) {
  const std::int32_t out = _mm_cvtsi128_si32(_mm_packus_epi16(v, v));
  std::memcpy(p, &out, 4);
}
Px add(Px a, Px b) { return _mm_and_si128(_mm_add_epi16(a, b), _mm_set1_epi16(0xff)); }
Px average(Px a, Px b) { return _mm_srli_epi16(_mm_add_epi16(a, b), 1); }
Px abs16(Px v) { return _mm_max_epi16(v, _mm_sub_epi16(_mm_setzero_si128(), v)); }
Px paeth(Px a, Px b, Px c) {
  const Px pa = abs16(_mm_sub_epi16(b, c));  // |p - a| with p = a + b - c
  const Px pb = abs16(_mm_sub_epi16(a, c));
  const Px pc = abs16(_mm_sub_epi16(_mm_add_epi16(a, b), _mm_add_epi16(c, c)));
  // a when pa <= pb and pa <= pc, else b when pb <= pc, else c.
  const Px use_a = _mm_andnot_si128(_mm_or_si128(_mm_cmpgt_epi16(pa, pb), _mm_cmpgt_epi16(pa, pc)),
                                    _mm_set1_epi16(-1));
  const Px use_b = _mm_andnot_si128(_mm_cmpgt_epi16(pb, pc), _mm_set1_epi16(-1));
  const Px b_or_c = _mm_or_si128(_mm_and_si128(use_b, b), _mm_andnot_si128(use_b, c));
  return _mm_or_si128(_mm_and_si128(use_a, a), _mm_andnot_si128(use_a, b_or_c));
}
#else
struct Px {
  int v[4];
};
Px load(const std::uint8_t* p) { return {{p[0], p[1], p[2], p[3]}}; }
void store(std::uint8_t* p, Px x) {
  for (int i = 0; i < 4; ++i) p[i] = std::uint8_t(x.v[i]);
}
template <class F>
Px each(Px a, Px b, F f) {
  for (int i = 0; i < 4; ++i) a.v[i] = f(a.v[i], b.v[i]);
  return a;
}
Px add(Px a, Px b) {
  return each(a, b, [](int x, int y) { return (x + y) & 0xff; });
}
Px average(Px a, Px b) {
  return each(a, b, [](int x, int y) { return (x + y) >> 1; });
}
Px paeth(Px a, Px b, Px c) {
  for (int i = 0; i < 4; ++i) {
    const int pa = std::abs(b.v[i] - c.v[i]), pb = std::abs(a.v[i] - c.v[i]),
              pc = std::abs(a.v[i] + b.v[i] - 2 * c.v[i]);
    a.v[i] = pa <= pb && pa <= pc ? a.v[i] : pb <= pc ? b.v[i] : c.v[i];
  }
  return a;
}
#endif

// Unfilters one row of `n` bytes from `in` to `out` (which may lie before
// `in` in the same buffer: each byte is read before anything at or after
// it is written). `up` is the row above, already unfiltered, or null.
bool unfilter_row(std::uint8_t filter, const std::uint8_t* in, std::uint8_t* out,
                  const std::uint8_t* up, std::size_t n) {
  static const std::uint8_t zeros[kPixel] = {};
  if (filter == 0 || (filter == 2 && !up)) {
    std::memmove(out, in, n);
    return true;
  }
  if (filter > 4) return false;
  Px left = load(zeros), corner = load(zeros);
  for (std::size_t i = 0; i < n; i += kPixel) {
    const Px raw = load(in + i);
    const Px above = up ? load(up + i) : load(zeros);
    Px px;
    switch (filter) {
      case 1:
        px = add(raw, left);
        break;
      case 2:
        px = add(raw, above);
        break;
      case 3:
        px = add(raw, average(left, above));
        break;
      default:
        px = add(raw, paeth(left, above, corner));
        break;
    }
    store(out + i, px);
    left = px;
    corner = above;
  }
  return true;
}

struct DecompressorFree {
  void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};

}  // namespace

std::optional<RgbaImage> decode_plain_rgba_png(const std::uint8_t* data, std::size_t size,
                                               std::uint64_t max_bytes) {
  if (size < kSignatureSize + 25) return std::nullopt;
  const std::uint8_t* ihdr = data + kSignatureSize + 8;
  const std::uint32_t width = be32(ihdr), height = be32(ihdr + 4);
  if (ihdr[12] != 0 || width == 0 || height == 0) return std::nullopt;  // interlaced, or empty
  std::uint64_t stride = 0, bytes = 0, filtered = 0;
  if (__builtin_mul_overflow(std::uint64_t(width), kPixel, &stride) ||
      __builtin_mul_overflow(stride, std::uint64_t(height), &bytes) ||
      bytes > std::min(max_bytes, max_image_bytes) ||
      __builtin_add_overflow(bytes, std::uint64_t(height), &filtered))
    return std::nullopt;

  std::string joined;
  const std::string_view stream = image_data(data, size, joined);
  std::unique_ptr<libdeflate_decompressor, DecompressorFree> inflater(
      libdeflate_alloc_decompressor());
  if (!inflater) return std::nullopt;
  RgbaImage image{width, height, {}};
  try {
    image.rgba.reserve(filtered);
    advise_huge_pages(image.rgba.data(), image.rgba.capacity());
    image.rgba.resize(filtered);
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
  std::size_t inflated = 0;
  if (libdeflate_zlib_decompress(inflater.get(), stream.data(), stream.size(), image.rgba.data(),
                                 filtered, &inflated) != LIBDEFLATE_SUCCESS ||
      inflated != filtered)
    return std::nullopt;

  // Row y sits at y x (stride + 1) behind its filter byte and moves to
  // y x stride: every row moves towards the start, past bytes already read.
  std::uint8_t* base = image.rgba.data();
  for (std::uint64_t y = 0; y < height; ++y) {
    const std::uint8_t* in = base + y * (stride + 1);
    std::uint8_t* out = base + y * stride;
    if (!unfilter_row(in[0], in + 1, out, y ? out - stride : nullptr, stride)) return std::nullopt;
  }
  image.rgba.resize(bytes);
  return image;
}

}  // namespace corvane::platform
