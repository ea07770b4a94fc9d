#include <spng.h>

#include <cstdlib>
#include <memory>

#include "base/huge_pages.h"
#include "clipboard/codecs/codec_formats.h"
#include "clipboard/codecs/image_codec.h"
#include "platform/png/plain_png.h"
#include "platform/png/plain_png_decode.h"

namespace corvane::clipboard {
namespace {

struct CtxFree {
  void operator()(spng_ctx* ctx) const { spng_ctx_free(ctx); }
};
using Ctx = std::unique_ptr<spng_ctx, CtxFree>;

template <class T>
Result<T> spng_failure(int err) {
  return fail(spng_strerror(err));
}

// The encoder writes straight into the answer, which grows in large pages.
int append_to_bytes(spng_ctx*, void* user, void* data, std::size_t length) {
  auto& out = *static_cast<std::vector<std::uint8_t>*>(user);
  platform::grow_in_huge_pages(out, out.size() + length);
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  out.insert(out.end(), bytes, bytes + length);
  return 0;
}

}  // namespace

Result<std::vector<std::uint8_t>> encode_png_rgba(std::uint32_t width, std::uint32_t height,
                                                  std::span<const std::uint8_t> rgba) {
  using Bytes = std::vector<std::uint8_t>;
  Ctx ctx(spng_ctx_new(SPNG_CTX_ENCODER));
  if (!ctx) return fail("out of memory");
  Bytes png;
  if (int err = spng_set_png_stream(ctx.get(), append_to_bytes, &png))
    return spng_failure<Bytes>(err);
  // Screenshots are large: the fastest deflate level with the "up" filter
  // encodes a 4K capture about six times faster than adaptive filters at
  // level 6, for a file about 5% larger.
  spng_set_option(ctx.get(), SPNG_IMG_COMPRESSION_LEVEL, 1);
  spng_set_option(ctx.get(), SPNG_FILTER_CHOICE, SPNG_FILTER_CHOICE_UP);
  spng_ihdr ihdr{};
  ihdr.width = width;
  ihdr.height = height;
  ihdr.bit_depth = 8;
  ihdr.color_type = SPNG_COLOR_TYPE_TRUECOLOR_ALPHA;
  if (int err = spng_set_ihdr(ctx.get(), &ihdr)) return spng_failure<Bytes>(err);
  if (int err = spng_encode_image(ctx.get(), rgba.data(), rgba.size(), SPNG_FMT_PNG,
                                  SPNG_ENCODE_FINALIZE))
    return spng_failure<Bytes>(err);
  return Result<Bytes>::ok(std::move(png));
}

namespace codec {

Result<platform::RgbaImage> decode_png(std::span<const std::uint8_t> bytes, std::uint64_t limit) {
  using Image = platform::RgbaImage;
  // Image clips hold such files: a preview of a large screenshot is made
  // from it at about twice the speed of the general decoder.
  if (platform::is_plain_rgba_png(bytes.data(), bytes.size()))
    if (auto quick = platform::decode_plain_rgba_png(bytes.data(), bytes.size(), limit))
      return Result<Image>::ok(std::move(*quick));
  Ctx ctx(spng_ctx_new(0));
  if (!ctx) return fail("out of memory");
  // Ancillary chunks are kept in memory while decoding: bound them too.
  std::size_t chunk_limit = limit < SIZE_MAX ? static_cast<std::size_t>(limit) : SIZE_MAX;
  spng_set_chunk_limits(ctx.get(), chunk_limit, chunk_limit);
  if (int err = spng_set_png_buffer(ctx.get(), bytes.data(), bytes.size()))
    return spng_failure<Image>(err);
  spng_ihdr ihdr{};
  if (int err = spng_get_ihdr(ctx.get(), &ihdr)) return spng_failure<Image>(err);

  auto size = rgba_byte_count(ihdr.width, ihdr.height);
  if (!size || *size > limit || *size > SIZE_MAX) return fail(too_large_text);

  Image image;
  image.width = ihdr.width;
  image.height = ihdr.height;
  image.rgba.reserve(static_cast<std::size_t>(*size));
  platform::advise_huge_pages(image.rgba.data(), image.rgba.capacity());
  image.rgba.resize(static_cast<std::size_t>(*size));
  if (int err = spng_decode_image(ctx.get(), image.rgba.data(), image.rgba.size(), SPNG_FMT_RGBA8,
                                  SPNG_DECODE_TRNS))
    return spng_failure<Image>(err);
  return Result<Image>::ok(std::move(image));
}

}  // namespace codec
}  // namespace corvane::clipboard
