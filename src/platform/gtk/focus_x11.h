#pragma once
// The keyboard focus of our top-level windows as the window manager gives
// it. GTK reports a focus loss whenever some client grabs the keyboard (each
// press of a global shortcut does, ours too) although the input focus stays
// where it was; a grab and its end are not focus changes here.

#include <gtk/gtk.h>

#include <functional>

namespace corvane::platform::gtk {

// Runs `changed` on the UI thread with the GTK top-level window the focus
// came into or left. Call once on the main thread, before windows are shown.
void watch_input_focus(std::function<void(GtkWidget* toplevel, bool focused)> changed);

}  // namespace corvane::platform::gtk
