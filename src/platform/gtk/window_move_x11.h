#pragma once
// Window moves asked of the window manager (_NET_WM_MOVERESIZE). A manager
// ends such a move at the button release it sees under its own grab; a
// release that reached our window first (a quick tap) would leave it moving
// for good, so a move is asked for only while the button is down, and one
// whose release came to us before the manager took the pointer is called off.

#include <gtk/gtk.h>

namespace corvane::platform::gtk {

// Whether the primary pointer button is held now, as the X server has it.
bool primary_button_held(GtkWidget* widget);

// Asks the window manager to end the move of `window` it was asked for,
// leaving the window where it started. A manager that moves nothing ignores it.
void cancel_window_move(GtkWindow* window);

}  // namespace corvane::platform::gtk
