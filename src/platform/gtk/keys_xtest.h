#pragma once
// Synthetic keystrokes on X11 through the XTest extension.

namespace corvane::platform::gtk {

// Installs the facility as `platform::synthetic_keys()`. Call after gtk_init.
void install_synthetic_keys();

}  // namespace corvane::platform::gtk
