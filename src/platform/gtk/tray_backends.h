#pragma once
// The two ways of showing the tray icon; `tray_gtk.cpp` picks one.

#include "platform/tray.h"

namespace corvane::platform::gtk {

// Fails when no StatusNotifierWatcher takes the item.
Status create_sni_tray(const TrayIconOptions& options, TrayHandler handler);
Status set_sni_tooltip(const std::string& tooltip);

// Answers Nowhere when no system tray manager runs; the icon then docks in
// one that starts later.
Result<TrayPlace> create_xembed_tray(const TrayIconOptions& options, TrayHandler handler);
Status set_xembed_tooltip(const std::string& tooltip);

// The GTK double-click time in milliseconds.
int double_click_ms();

}  // namespace corvane::platform::gtk
