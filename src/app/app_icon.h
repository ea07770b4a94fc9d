#pragma once
// The application icon, carried inside the executable: the same picture as
// icons/32x32.png, so the tray icon and the windows show the program's mark
// wherever the executable was copied or updated to.

#include <span>

#include "platform/clipboard.h"

namespace corvane::app {

// The PNG file's bytes.
std::span<const std::uint8_t> app_icon_png();

// The icon at 32 x 32, RGBA: a rounded square with see-through corners.
platform::RgbaImage default_window_icon();

}  // namespace corvane::app
