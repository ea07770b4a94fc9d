#include "platform/gtk/focus_x11.h"

#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <gdk/gdkx.h>

#include <optional>

namespace corvane::platform::gtk {
namespace {

// Main thread only.
std::function<void(GtkWidget*, bool)> on_change;
int xi_opcode = -1;

struct FocusChange {
  ::Window window;
  int mode;
  int detail;
  bool in;
};

// GDK takes focus events through XInput 2 where the server has it, else
// through the core protocol; both carry the same modes and details.
std::optional<FocusChange> focus_change(const XEvent& e) {
  if (e.type == FocusIn || e.type == FocusOut)
    return FocusChange{e.xfocus.window, e.xfocus.mode, e.xfocus.detail, e.type == FocusIn};
  if (e.type != GenericEvent || e.xcookie.extension != xi_opcode || !e.xcookie.data)
    return std::nullopt;
  if (e.xcookie.evtype != XI_FocusIn && e.xcookie.evtype != XI_FocusOut) return std::nullopt;
  const auto* f = static_cast<const XIEnterEvent*>(e.xcookie.data);
  return FocusChange{f->event, f->mode, f->detail, e.xcookie.evtype == XI_FocusIn};
}

// The focus came from outside the window or went outside it; a move between
// the window and a child of it (GDK focuses one) keeps it inside.
bool crosses_the_window(int detail) {
  return detail == NotifyAncestor || detail == NotifyVirtual || detail == NotifyNonlinear ||
         detail == NotifyNonlinearVirtual;
}

GdkFilterReturn focus_filter(GdkXEvent* native, GdkEvent*, gpointer) {
  auto change = focus_change(*static_cast<XEvent*>(native));
  if (!change || change->mode == NotifyGrab || change->mode == NotifyUngrab ||
      !crosses_the_window(change->detail))
    return GDK_FILTER_CONTINUE;
  GdkWindow* window = gdk_x11_window_lookup_for_display(gdk_display_get_default(), change->window);
  // GDK also maps its focus child to the top-level window: only the window's
  // own events say whether the focus crossed its border.
  if (!window || gdk_window_get_window_type(window) != GDK_WINDOW_TOPLEVEL ||
      GDK_WINDOW_XID(window) != change->window)
    return GDK_FILTER_CONTINUE;
  gpointer widget = nullptr;
  gdk_window_get_user_data(window, &widget);
  if (widget && GTK_IS_WINDOW(widget)) on_change(GTK_WIDGET(widget), change->in);
  return GDK_FILTER_CONTINUE;
}

}  // namespace

void watch_input_focus(std::function<void(GtkWidget*, bool)> changed) {
  on_change = std::move(changed);
  int event_base = 0, error_base = 0;
  Display* display = GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
  if (!XQueryExtension(display, "XInputExtension", &xi_opcode, &event_base, &error_base))
    xi_opcode = -1;
  gdk_window_add_filter(nullptr, focus_filter, nullptr);
}

}  // namespace corvane::platform::gtk
