#pragma once
// The system clipboard (X11 CLIPBOARD selection) through GtkClipboard.

namespace corvane::platform::gtk {

// Creates the clipboard facility and installs it as `platform::clipboard()`.
// Call once on the main thread after gtk_init.
void install_clipboard();

}  // namespace corvane::platform::gtk
