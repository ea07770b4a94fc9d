/*
 * Checks the icon's bytes against its size, then either wraps a copy of them in a pixbuf or
 * reorders them for the bus.
 */
#include "platform/gtk/tray_icon_image.h"

namespace corvane::platform::gtk {
namespace {

bool usable(const RgbaImage& icon) {
  // Both sides must be non-zero; 16 x 16 needs 1024 bytes, and surplus bytes are ignored.
  return icon.width && icon.height && icon.rgba.size() >= std::size_t(icon.width) * icon.height * 4;
}

}  // namespace

GdkPixbuf* icon_pixbuf(const RgbaImage& icon) {
  if (!usable(icon)) {
    GdkPixbuf* blank = gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, 16, 16);
    gdk_pixbuf_fill(blank, 0);
    return blank;
  }
  // GBytes copies the pixels and the pixbuf keeps its own reference, so the result outlives the
  // icon.
  GBytes* bytes = g_bytes_new(icon.rgba.data(), std::size_t(icon.width) * icon.height * 4);
  GdkPixbuf* pixbuf = gdk_pixbuf_new_from_bytes(bytes, GDK_COLORSPACE_RGB, TRUE, 8, int(icon.width),
                                                int(icon.height), int(icon.width * 4));
  g_bytes_unref(bytes);
  return pixbuf;
}

RgbaImage tray_argb(const RgbaImage& icon) {
  if (!usable(icon)) return RgbaImage{16, 16, std::vector<std::uint8_t>(16 * 16 * 4, 0)};
  RgbaImage out{icon.width, icon.height,
                std::vector<std::uint8_t>(std::size_t(icon.width) * icon.height * 4)};
  auto& px = out.rgba;
  // Alpha moves to the front: R, G, B, A of 10, 20, 30, 255 becomes 255, 10, 20, 30.
  for (std::size_t i = 0; i < px.size(); i += 4) {
    px[i] = icon.rgba[i + 3];
    px[i + 1] = icon.rgba[i];
    px[i + 2] = icon.rgba[i + 1];
    px[i + 3] = icon.rgba[i + 2];
  }
  return out;
}

}  // namespace corvane::platform::gtk
