#include "platform/gtk/clipboard_image_codec.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <spng.h>

#include <cstring>
#include <memory>
#include <string>

namespace corvane::platform::gtk {
namespace {

using ImageResult = Result<RgbaImage>;

bool is_png(const std::uint8_t* data, std::size_t size) {
  static const std::uint8_t sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  return size >= 8 && std::memcmp(data, sig, 8) == 0;
}

ImageResult decode_png(const std::uint8_t* data, std::size_t size) {
  std::unique_ptr<spng_ctx, decltype(&spng_ctx_free)> ctx(spng_ctx_new(0), spng_ctx_free);
  if (!ctx) return ImageResult::fail("out of memory");
  // Clipboard images may be large; keep only a sane upper bound.
  spng_set_image_limits(ctx.get(), 1u << 16, 1u << 16);
  spng_set_chunk_limits(ctx.get(), 64u << 20, 512u << 20);
  spng_set_png_buffer(ctx.get(), data, size);
  spng_ihdr ihdr{};
  if (int e = spng_get_ihdr(ctx.get(), &ihdr)) return ImageResult::fail(spng_strerror(e));
  std::size_t out_size = 0;
  if (int e = spng_decoded_image_size(ctx.get(), SPNG_FMT_RGBA8, &out_size))
    return ImageResult::fail(spng_strerror(e));
  RgbaImage image;
  image.width = ihdr.width;
  image.height = ihdr.height;
  image.rgba.resize(out_size);
  if (int e = spng_decode_image(ctx.get(), image.rgba.data(), out_size, SPNG_FMT_RGBA8,
                                SPNG_DECODE_TRNS))
    return ImageResult::fail(spng_strerror(e));
  return ImageResult::ok(std::move(image));
}

ImageResult decode_with_pixbuf(const std::uint8_t* data, std::size_t size) {
  GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
  GError* error = nullptr;
  bool ok = gdk_pixbuf_loader_write(loader, data, size, &error) &&
            gdk_pixbuf_loader_close(loader, &error);
  GdkPixbuf* pixbuf = ok ? gdk_pixbuf_loader_get_pixbuf(loader) : nullptr;
  if (!pixbuf) {
    std::string why = error ? error->message : "unreadable image";
    if (error) g_error_free(error);
    if (!ok) gdk_pixbuf_loader_close(loader, nullptr);
    g_object_unref(loader);
    return ImageResult::fail(why);
  }
  RgbaImage image;
  image.width = gdk_pixbuf_get_width(pixbuf);
  image.height = gdk_pixbuf_get_height(pixbuf);
  const int channels = gdk_pixbuf_get_n_channels(pixbuf);
  const int stride = gdk_pixbuf_get_rowstride(pixbuf);
  const guint8* pixels = gdk_pixbuf_read_pixels(pixbuf);
  image.rgba.resize(std::size_t(image.width) * image.height * 4);
  for (std::uint32_t y = 0; y < image.height; ++y) {
    const guint8* src = pixels + std::size_t(y) * stride;
    std::uint8_t* dst = image.rgba.data() + std::size_t(y) * image.width * 4;
    for (std::uint32_t x = 0; x < image.width; ++x, src += channels, dst += 4) {
      dst[0] = src[0];
      dst[1] = src[1];
      dst[2] = src[2];
      dst[3] = channels == 4 ? src[3] : 255;
    }
  }
  g_object_unref(loader);
  return ImageResult::ok(std::move(image));
}

}  // namespace

Result<RgbaImage> decode_clipboard_image(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return ImageResult::fail("empty image data");
  return is_png(data, size) ? decode_png(data, size) : decode_with_pixbuf(data, size);
}

}  // namespace corvane::platform::gtk
