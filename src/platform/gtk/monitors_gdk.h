#pragma once
// The pointer and the monitors through GDK and Xlib.

namespace corvane::platform::gtk {

// Installs the facility as `platform::monitors()`. Call after gtk_init.
void install_monitors();

}  // namespace corvane::platform::gtk
