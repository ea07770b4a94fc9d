#include "platform/gtk/window_move_x11.h"

#include <gdk/gdkx.h>

namespace corvane::platform::gtk {
namespace {

// _NET_WM_MOVERESIZE's action that calls a move off, and the source value
// that marks the request as coming from an ordinary application.
constexpr long kMoveResizeCancel = 11;
constexpr long kSourceApplication = 1;

}  // namespace

bool primary_button_held(GtkWidget* widget) {
  GdkDisplay* display = gtk_widget_get_display(widget);
  if (!GDK_IS_X11_DISPLAY(display)) {
    GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(display));
    GdkModifierType mask{};
    gdk_device_get_state(pointer, gtk_widget_get_window(widget), nullptr, &mask);
    return (mask & GDK_BUTTON1_MASK) != 0;
  }
  Display* d = GDK_DISPLAY_XDISPLAY(display);
  ::Window root, child;
  int rx, ry, wx, wy;
  unsigned mask = 0;
  if (!XQueryPointer(d, DefaultRootWindow(d), &root, &child, &rx, &ry, &wx, &wy, &mask))
    return false;  // the pointer is on another screen
  return (mask & Button1Mask) != 0;
}

void cancel_window_move(GtkWindow* window) {
  GdkWindow* gw = gtk_widget_get_window(GTK_WIDGET(window));
  if (!gw || !GDK_IS_X11_WINDOW(gw)) return;
  GdkDisplay* display = gdk_window_get_display(gw);
  Display* d = GDK_DISPLAY_XDISPLAY(display);
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = GDK_WINDOW_XID(gw);
  e.xclient.message_type = gdk_x11_get_xatom_by_name_for_display(display, "_NET_WM_MOVERESIZE");
  e.xclient.format = 32;
  e.xclient.data.l[2] = kMoveResizeCancel;
  e.xclient.data.l[3] = 1;  // the button of the move
  e.xclient.data.l[4] = kSourceApplication;
  XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
  XFlush(d);
}

}  // namespace corvane::platform::gtk
