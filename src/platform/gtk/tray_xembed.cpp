// The XEmbed tray icon: GtkStatusIcon, which docks into any system tray that
// follows the freedesktop system-tray protocol.
#include "platform/gtk/tray_backends.h"
#include "platform/gtk/tray_gtk.h"
#include "platform/gtk/tray_icon_image.h"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <string>

// Xlib defines Status as a macro; ours is a type.
#undef Status

// GTK 3 marks the whole GtkStatusIcon interface as deprecated; this silences the warnings until
// the matching end at the bottom.
G_GNUC_BEGIN_IGNORE_DEPRECATIONS

namespace corvane::platform::gtk {
namespace {

struct XEmbedIcon {
  GtkStatusIcon* icon = nullptr;
  TrayHandler handler;
};

XEmbedIcon* current = nullptr;  // main thread only

// The factor from GTK's logical pixels to physical ones, at least 1.
int screen_scale() {
  return std::max(1, gdk_window_get_scale_factor(gdk_get_default_root_window()));
}

// Gives nothing until a tray has embedded the icon, as it has no place on the screen before that.
std::optional<Rect> geometry() {
  if (!current || !gtk_status_icon_is_embedded(current->icon)) return std::nullopt;
  GdkRectangle area{};
  if (!gtk_status_icon_get_geometry(current->icon, nullptr, &area, nullptr)) return std::nullopt;
  const int s = screen_scale();
  // At scale 2 an area of 24 x 24 at (10, 4) becomes 48 x 48 at (20, 8). Negative sizes are raised
  // to 0 before the cast, which would otherwise turn them into huge unsigned numbers.
  return Rect{area.x * s, area.y * s, std::uint32_t(std::max(0, area.width * s)),
              std::uint32_t(std::max(0, area.height * s))};
}

// The common path of the pointer callbacks: scales the root position to physical pixels and adds
// the icon's rectangle, which is empty while the icon is not embedded.
void deliver(TrayEventKind kind, MouseButton button, ButtonState state, double x_root,
             double y_root) {
  if (!current) return;
  TrayEvent event;
  event.kind = kind;
  event.button = button;
  event.state = state;
  event.position = {x_root * screen_scale(), y_root * screen_scale()};
  event.icon_rect = geometry().value_or(Rect{});
  // A copy, so the callable outlives any change to current while it runs.
  auto handler = current->handler;
  handler(event);
}

// A system tray manager owns the selection _NET_SYSTEM_TRAY_S<screen>.
bool tray_manager_runs() {
  GdkScreen* screen = gdk_screen_get_default();
  Display* display = GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
  const std::string selection =
      "_NET_SYSTEM_TRAY_S" + std::to_string(gdk_x11_screen_get_screen_number(screen));
  // The selection is named per screen, _NET_SYSTEM_TRAY_S0 for screen 0, and has the owner None
  // when no manager runs.
  return XGetSelectionOwner(display, XInternAtom(display, selection.c_str(), False)) != None;
}

MouseButton button_of(guint button) {
  return button == 3 ? MouseButton::Right : button == 2 ? MouseButton::Middle : MouseButton::Left;
}

gboolean on_button(GtkStatusIcon*, GdkEventButton* e, gpointer) {
  // Must come before button_of, which would report other buttons as Left. FALSE leaves them to
  // GTK.
  if (e->button < 1 || e->button > 3) return FALSE;
  // GDK sends a double click's second press both as a plain press and as a 2BUTTON_PRESS, so the
  // handler sees Pressed, Released, Pressed, DoubleClick, Released. A triple press is swallowed
  // without an event.
  if (e->type == GDK_BUTTON_PRESS)
    deliver(TrayEventKind::Click, button_of(e->button), ButtonState::Pressed, e->x_root, e->y_root);
  else if (e->type == GDK_2BUTTON_PRESS)
    deliver(TrayEventKind::DoubleClick, button_of(e->button), ButtonState::Pressed, e->x_root,
            e->y_root);
  else if (e->type == GDK_BUTTON_RELEASE)
    deliver(TrayEventKind::Click, button_of(e->button), ButtonState::Released, e->x_root,
            e->y_root);
  return TRUE;
}

gboolean on_crossing(GtkWidget*, GdkEventCrossing* e, gpointer) {
  // A crossing has no button, so Left and Released are mere fillers here, as they are for motion.
  deliver(e->type == GDK_ENTER_NOTIFY ? TrayEventKind::Enter : TrayEventKind::Leave,
          MouseButton::Left, ButtonState::Released, e->x_root, e->y_root);
  // FALSE lets GTK's own handling of the event go on.
  return FALSE;
}

gboolean on_motion(GtkWidget*, GdkEventMotion* e, gpointer) {
  deliver(TrayEventKind::Move, MouseButton::Left, ButtonState::Released, e->x_root, e->y_root);
  return FALSE;
}

// GtkStatusIcon does not report the pointer entering or leaving; its plug
// window, a toplevel of the private type GtkTrayIcon, does.
void watch_pointer() {
  GList* toplevels = gtk_window_list_toplevels();
  for (GList* l = toplevels; l; l = l->next) {
    auto* widget = GTK_WIDGET(l->data);
    if (g_strcmp0(G_OBJECT_TYPE_NAME(widget), "GtkTrayIcon") != 0) continue;
    // GDK delivers just the event kinds a window has asked for, so the signals below depend on
    // this mask.
    gtk_widget_add_events(widget,
                          GDK_ENTER_NOTIFY_MASK | GDK_LEAVE_NOTIFY_MASK | GDK_POINTER_MOTION_MASK);
    g_signal_connect(widget, "enter-notify-event", G_CALLBACK(on_crossing), nullptr);
    g_signal_connect(widget, "leave-notify-event", G_CALLBACK(on_crossing), nullptr);
    g_signal_connect(widget, "motion-notify-event", G_CALLBACK(on_motion), nullptr);
  }
  // Frees the list alone; the windows in it still belong to GTK.
  g_list_free(toplevels);
}

}  // namespace

Result<TrayPlace> create_xembed_tray(const TrayIconOptions& options, TrayHandler handler) {
  // Must come first: the tray manager query makes Xlib calls that need an X11 display, which a
  // Wayland session does not give.
  if (!GDK_IS_X11_DISPLAY(gdk_display_get_default()))
    return fail("no X11 display for the tray icon");
  const TrayPlace place = tray_manager_runs() ? TrayPlace::NotificationArea : TrayPlace::Nowhere;
  GdkPixbuf* pixbuf = icon_pixbuf(options.icon);
  current = new XEmbedIcon{gtk_status_icon_new_from_pixbuf(pixbuf), std::move(handler)};
  // The status icon holds its own reference to the pixbuf.
  g_object_unref(pixbuf);
  // With an empty id GTK's default name stays.
  if (!options.id.empty()) gtk_status_icon_set_name(current->icon, options.id.c_str());
  gtk_status_icon_set_title(current->icon, options.tooltip.c_str());
  gtk_status_icon_set_tooltip_text(current->icon, options.tooltip.c_str());
  g_signal_connect(current->icon, "button-press-event", G_CALLBACK(on_button), nullptr);
  g_signal_connect(current->icon, "button-release-event", G_CALLBACK(on_button), nullptr);
  // The plug window exists once the status icon has been made, so this search has to follow the
  // creation.
  watch_pointer();
  gtk_status_icon_set_visible(current->icon, TRUE);
  return Result<TrayPlace>::ok(place);
}

Status set_xembed_tooltip(const std::string& tooltip) {
  // Fails before create_xembed_tray has made an icon.
  if (!current) return Status::fail("no tray icon");
  gtk_status_icon_set_title(current->icon, tooltip.c_str());
  gtk_status_icon_set_tooltip_text(current->icon, tooltip.c_str());
  return ok_status();
}

std::optional<Rect> xembed_icon_geometry() { return geometry(); }

}  // namespace corvane::platform::gtk

G_GNUC_END_IGNORE_DEPRECATIONS
