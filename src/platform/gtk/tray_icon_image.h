#pragma once
// The program's icon image in the forms the tray backends and the windows need.

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <vector>

#include "platform/clipboard.h"

namespace corvane::platform::gtk {

// A new pixbuf; a blank 16 x 16 one when `icon` is empty or short of bytes.
GdkPixbuf* icon_pixbuf(const RgbaImage& icon);

// The same image with its pixels as ARGB32 in network byte order, as
// StatusNotifierItem pixmaps carry them; blank 16 x 16 as above.
RgbaImage tray_argb(const RgbaImage& icon);

}  // namespace corvane::platform::gtk
