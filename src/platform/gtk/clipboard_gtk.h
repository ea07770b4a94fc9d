#pragma once
// The system clipboard (X11 CLIPBOARD selection) through GtkClipboard.

namespace corvane::platform::gtk {

// Creates the clipboard facility and installs it as `platform::clipboard()`.
// Call once on the main thread. Reads and change notices use a display
// connection of their own and work at once; writes need gtk_init first.
void install_clipboard();

}  // namespace corvane::platform::gtk
