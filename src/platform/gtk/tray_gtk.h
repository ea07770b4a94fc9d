#pragma once
// The notification-area icon: a StatusNotifierItem when a watcher runs on the
// session bus, else an XEmbed status icon.

#include <optional>

#include "base/geometry.h"

namespace corvane::platform::gtk {

// Installs the facility as `platform::tray()`. Call after gtk_init.
void install_tray();

// Where the XEmbed icon sits once a tray has embedded it (physical pixels).
// Main thread only.
std::optional<Rect> xembed_icon_geometry();

}  // namespace corvane::platform::gtk
