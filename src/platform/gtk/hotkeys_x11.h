#pragma once
// Global hotkeys on X11: passive key grabs on the root window.

namespace corvane::platform::gtk {

// Creates the hotkey facility and installs it as `platform::hotkeys()`.
// Call once on the main thread after gtk_init.
void install_hotkeys();

// Forgets that a hotkey's key is held. Call on the main thread when the
// keyboard grab is taken away while the key may be down: its release then
// goes to the focused window, and the next press must still count.
void forget_held_hotkeys();

}  // namespace corvane::platform::gtk
