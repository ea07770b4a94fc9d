#pragma once
// The user's folders as XDG and GLib name them.

namespace corvane::platform::gtk {

// Installs the facility as `platform::folders()`.
void install_folders();

}  // namespace corvane::platform::gtk
