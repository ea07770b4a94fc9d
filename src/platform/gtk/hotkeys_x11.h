#pragma once
// Global hotkeys on X11: passive key grabs on the root window.

namespace corvane::platform::gtk {

// Creates the hotkey facility and installs it as `platform::hotkeys()`.
// Call once on the main thread after gtk_init.
void install_hotkeys();

}  // namespace corvane::platform::gtk
