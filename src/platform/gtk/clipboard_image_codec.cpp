/*
 * Turns encoded image bytes into 8-bit RGBA through one of three decoders. The entry point at the
 * end first answers from the record of the last failure; otherwise decode_any tries the plain PNG
 * path if told to, then libspng for bytes with a PNG signature and GdkPixbuf for the rest. Both of
 * those check the declared dimensions before decoding pixels. A failed allocation becomes a failed
 * result like other errors, and the text of a failure goes into the record, which threads share
 * under a mutex.
 */
#include "platform/gtk/clipboard_image_codec.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <spng.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <string>
#include <string_view>

#include "base/huge_pages.h"
#include "platform/gtk/toolkit_loader.h"
#include "platform/png/plain_png_decode.h"

namespace corvane::platform::gtk {
namespace {

using ImageResult = Result<RgbaImage>;

constexpr char kTooLarge[] = "the image is too large";

bool is_png(const std::uint8_t* data, std::size_t size) {
  static const std::uint8_t sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  return size >= 8 && std::memcmp(data, sig, 8) == 0;
}

// True when width x height RGBA pixels stay within the decode bound.
bool fits(std::uint64_t width, std::uint64_t height) {
  // Both products are checked for overflow: 2^31 x 2^31 is 2^62 pixels, whose 2^64 bytes would
  // wrap to 0 and pass the bound. A zero side passes too, so the GdkPixbuf callers test for that
  // themselves.
  std::uint64_t pixels = 0, bytes = 0;
  return !__builtin_mul_overflow(width, height, &pixels) &&
         !__builtin_mul_overflow(pixels, 4, &bytes) && bytes <= max_image_bytes;
}

ImageResult decode_png(const std::uint8_t* data, std::size_t size) {
  std::unique_ptr<spng_ctx, decltype(&spng_ctx_free)> ctx(spng_ctx_new(0), spng_ctx_free);
  if (!ctx) return ImageResult::fail("out of memory");
  spng_set_chunk_limits(ctx.get(), 64u << 20, max_image_bytes);
  spng_set_png_buffer(ctx.get(), data, size);
  spng_ihdr ihdr{};
  if (int e = spng_get_ihdr(ctx.get(), &ihdr)) return ImageResult::fail(spng_strerror(e));
  if (!fits(ihdr.width, ihdr.height)) return ImageResult::fail(kTooLarge);
  std::size_t out_size = 0;
  if (int e = spng_decoded_image_size(ctx.get(), SPNG_FMT_RGBA8, &out_size))
    return ImageResult::fail(spng_strerror(e));
  RgbaImage image;
  image.width = ihdr.width;
  image.height = ihdr.height;
  image.rgba.reserve(out_size);
  // The advice comes between reserve and resize: the block exists but is not filled yet, and
  // growing within the capacity does not move it.
  advise_huge_pages(image.rgba.data(), image.rgba.capacity());
  image.rgba.resize(out_size);
  if (int e = spng_decode_image(ctx.get(), image.rgba.data(), out_size, SPNG_FMT_RGBA8,
                                SPNG_DECODE_TRNS))
    return ImageResult::fail(spng_strerror(e));
  return ImageResult::ok(std::move(image));
}

// The loader tells the declared size before it allocates anything; a size
// of 0 x 0 asked for then makes it stop without decoding.
void refuse_oversized(GdkPixbufLoader* loader, gint width, gint height, gpointer too_large) {
  if (width > 0 && height > 0 && fits(std::uint64_t(width), std::uint64_t(height))) return;
  *static_cast<bool*>(too_large) = true;
  gdk_pixbuf_loader_set_size(loader, 0, 0);
}

ImageResult decode_with_pixbuf(const std::uint8_t* data, std::size_t size) {
  // The loader opens its format modules with g_module_open, which holds
  // GModule's lock across dlopen; a toolkit library's constructor takes that
  // lock inside the dynamic loader's while the main thread loads the toolkit.
  // Decoding only once the toolkit is loaded keeps the two from deadlocking.
  if (Status loaded = load_toolkit(); !loaded) return ImageResult::fail(loaded.error);
  GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
  bool too_large = false;
  g_signal_connect(loader, "size-prepared", G_CALLBACK(refuse_oversized), &too_large);
  GError* error = nullptr;
  // Closing tells the loader that the data is complete, and it can still announce a size or fail
  // then, hence the second look at too_large below. A failed write skips the close, so error is
  // set at most once.
  bool ok = gdk_pixbuf_loader_write(loader, data, size, &error) && !too_large &&
            gdk_pixbuf_loader_close(loader, &error);
  GdkPixbuf* pixbuf = ok && !too_large ? gdk_pixbuf_loader_get_pixbuf(loader) : nullptr;
  if (!pixbuf) {
    std::string why = too_large ? kTooLarge : error ? error->message : "unreadable image";
    if (error) g_error_free(error);
    // A loader must be closed before its last reference goes, and this path may not have closed
    // it.
    if (!ok) gdk_pixbuf_loader_close(loader, nullptr);
    g_object_unref(loader);
    return ImageResult::fail(why);
  }
  // The pixbuf belongs to the loader, so the loader is released only after the last pixel is
  // copied.
  const int width = gdk_pixbuf_get_width(pixbuf), height = gdk_pixbuf_get_height(pixbuf);
  if (width <= 0 || height <= 0 || !fits(std::uint64_t(width), std::uint64_t(height))) {
    g_object_unref(loader);
    return ImageResult::fail(kTooLarge);
  }
  RgbaImage image;
  image.width = std::uint32_t(width);
  image.height = std::uint32_t(height);
  const int channels = gdk_pixbuf_get_n_channels(pixbuf);
  const int stride = gdk_pixbuf_get_rowstride(pixbuf);
  const guint8* pixels = gdk_pixbuf_read_pixels(pixbuf);
  // Caught here and not left to decode_any, whose handler could not release the loader.
  try {
    image.rgba.resize(std::size_t(image.width) * image.height * 4);
  } catch (const std::bad_alloc&) {
    g_object_unref(loader);
    return ImageResult::fail("out of memory");
  }
  for (std::uint32_t y = 0; y < image.height; ++y) {
    // Rows start stride bytes apart, which can exceed width times channels: five 3-channel pixels
    // take 15 bytes where the stride may be 16. The output has no padding, 20 bytes for that row.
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

std::atomic<std::uint64_t> decodes{0};

ImageResult decode_any(const std::uint8_t* data, std::size_t size, bool plain_rgba_png) {
  // Counted before the decoders run, so failures count, and a plain attempt that falls through to
  // libspng counts once.
  decodes.fetch_add(1);
  try {
    if (plain_rgba_png)
      if (auto quick = decode_plain_rgba_png(data, size)) return ImageResult::ok(std::move(*quick));
    return is_png(data, size) ? decode_png(data, size) : decode_with_pixbuf(data, size);
  } catch (const std::bad_alloc&) {
    return ImageResult::fail("out of memory");
  }
}

// The bytes of the last image that could not be decoded. An owner keeps
// offering the same bytes at every read; they fail again without a decode.
struct LastFailure {
  std::mutex m;
  std::size_t size = 0;
  std::uint64_t digest = 0;
  std::string error;
};
LastFailure& last_failure() {
  static auto* f = new LastFailure;
  return *f;
}

std::uint64_t digest_of(const std::uint8_t* data, std::size_t size) {
  return std::hash<std::string_view>{}(std::string_view(reinterpret_cast<const char*>(data), size));
}

}  // namespace

Result<RgbaImage> decode_clipboard_image(const std::uint8_t* data, std::size_t size,
                                         bool plain_rgba_png) {
  if (size == 0) return ImageResult::fail("empty image data");
  const std::uint64_t digest = digest_of(data, size);
  LastFailure& failed = last_failure();
  {
    // Released before the decode, so a slow image does not hold up other callers; two threads with
    // the same new bytes may both decode them.
    std::lock_guard lock(failed.m);
    if (!failed.error.empty() && failed.size == size && failed.digest == digest)
      return ImageResult::fail(failed.error);
  }
  ImageResult result = decode_any(data, size, plain_rgba_png);
  if (!result) {
    std::lock_guard lock(failed.m);
    failed.size = size;
    failed.digest = digest;
    // An empty error means that no failure is recorded, so a failure without text gets one here.
    failed.error = result.error.empty() ? "unreadable image" : result.error;
  }
  return result;
}

std::uint64_t clipboard_image_decodes() { return decodes.load(); }

}  // namespace corvane::platform::gtk
