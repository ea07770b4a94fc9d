/*
 * Wraps a GTK window and its web view as one object whose operations can be called from other
 * threads. create_window builds the widget, connects the signals and registers the window; nearly
 * all operations then go through on_ui, which runs them on the main thread or reports a closed
 * window or a timeout. Signal handlers reach the object through weak handles, update its cached
 * state and pass events on to the program. The destroy handler clears win_, and that null pointer
 * is how the rest of the code knows the window is closed. Sizes and positions are logical inside
 * GTK and multiplied by the scale factor for callers who want physical pixels.
 */
#include "platform/gtk/window_gtk.h"

#include <gdk/gdkx.h>
#undef Status  // Xlib's macro would shadow corvane::Status

#include <cmath>
#include <mutex>

#include "base/event_names.h"
#include "platform/app.h"
#include "platform/gtk/focus_x11.h"
#include "platform/gtk/hidden_page_garbage.h"
#include "platform/gtk/main_thread.h"
#include "platform/gtk/startup_trace.h"
#include "platform/gtk/view_paint.h"
#include "platform/gtk/window_move_x11.h"

namespace corvane::platform::gtk {
namespace {

using namespace std::chrono_literals;

// The error for operations that find win_ already cleared by the destroy handler.
const char* kClosed = "window is closed";
// The GtkWebWindow a GTK window belongs to, as a weak handle.
const char* kWindowKey = "corvane-window";

// Tells a file drag by the "text/uri-list" type among the formats the source offers; the dragged
// data itself is not read.
bool is_file_drag(GdkDragContext* ctx) {
  if (gtk_drag_get_source_widget(ctx)) return false;  // a drag inside our own page
  for (GList* l = gdk_drag_context_list_targets(ctx); l; l = l->next) {
    gchar* name = gdk_atom_name(GDK_POINTER_TO_ATOM(l->data));
    bool uri = g_strcmp0(name, "text/uri-list") == 0;
    // gdk_atom_name returns a new string, so it is freed on each turn, before the early return.
    g_free(name);
    if (uri) return true;
  }
  return false;
}

}  // namespace

// Signal handlers: each gets the window's weak handle as user data.
struct WindowSignals {
  // Gives null once the window object is gone, so each handler must test the result. The returned
  // pointer also keeps the object alive until the handler ends.
  static std::shared_ptr<GtkWebWindow> from(gpointer data) {
    return static_cast<std::weak_ptr<GtkWebWindow>*>(data)->lock();
  }
  // GLib calls this when a connection is dropped, which frees the handle that connect made for it.
  static void free_handle(gpointer data, GClosure*) {
    delete static_cast<std::weak_ptr<GtkWebWindow>*>(data);
  }

  static gboolean on_delete(GtkWidget*, GdkEvent*, gpointer data) {
    if (auto w = from(data)) w->request_close();
    return TRUE;  // request_close destroys the window itself when allowed
  }

  // The watch is shared by all windows and passes only the toplevel, so the window is found
  // through the handle stored on the widget. Toplevels without one are ignored, and so is a report
  // that repeats the known state.
  static void on_input_focus(GtkWidget* toplevel, bool focused) {
    auto* handle = static_cast<std::weak_ptr<GtkWebWindow>*>(
        g_object_get_data(G_OBJECT(toplevel), kWindowKey));
    auto w = handle ? handle->lock() : nullptr;
    if (!w || w->focused_ == focused) return;
    w->focused_ = focused;
    WindowEvent ev;
    ev.kind = WindowEventKind::Focused;
    ev.focused = focused;
    deliver_window_event(*w, ev);
    app().emit_to(w->label(), events::kWindowFocus, focused);
  }

  static gboolean on_configure(GtkWidget*, GdkEventConfigure* e, gpointer data) {
    auto w = from(data);
    if (!w) return FALSE;
    // GDK gives logical sizes: 800x600 at scale 2 is reported as 1600x1200.
    int s = w->scale();
    PhysicalSize size{std::uint32_t(e->width * s), std::uint32_t(e->height * s)};
    // Configure events also come for moves, so only a changed size is passed on. The new size is
    // stored before the handlers run, so a nested event with the same size stays quiet.
    if (size.width != w->last_size_.width || size.height != w->last_size_.height) {
      w->last_size_ = size;
      WindowEvent ev;
      ev.kind = WindowEventKind::Resized;
      ev.size = size;
      deliver_window_event(*w, ev);
      app().emit_to(w->label(), events::kWindowResize,
                    {{"width", size.width}, {"height", size.height}});
    }
    return FALSE;
  }

  static gboolean on_state(GtkWidget*, GdkEventWindowState* e, gpointer data) {
    if (auto w = from(data))
      w->minimized_ = (e->new_window_state & GDK_WINDOW_STATE_ICONIFIED) != 0;
    return FALSE;
  }

  // The input shape belongs to the GDK window, and apply_input_shape does nothing while there is
  // none. By the time of mapping there is one, so the stored choice takes effect here.
  static void on_map(GtkWidget*, gpointer data) {
    if (auto w = from(data)) w->apply_input_shape();
  }

  // The page (window.close()) or an automation session asks to close.
  static void on_view_close(WebKitWebView*, gpointer data) {
    if (auto w = from(data)) w->request_close();
  }

  static void on_destroy(GtkWidget*, gpointer data) {
    auto w = from(data);
    if (!w) return;
    // Cleared before the event goes out, so that handlers calling back into this window get the
    // closed error instead of touching a dying widget.
    w->win_ = nullptr;
    WindowEvent ev;
    ev.kind = WindowEventKind::Destroyed;
    deliver_window_event(*w, ev);
    // The local `w` keeps the object alive after it leaves the registry. The registry must be
    // updated before the test below, or the last window would never end the program.
    remove_window(w->label());
    if (windows().empty()) app().exit(0);
  }

  // A press or release the page gets means the window manager is moving
  // nothing under its own grab; a release after a move was asked for came
  // before the manager took the pointer, and the manager would never see it.
  static gboolean on_view_press(GtkWidget*, GdkEventButton*, gpointer data) {
    if (auto w = from(data)) w->move_asked_ = false;
    return FALSE;
  }
  static gboolean on_view_release(GtkWidget*, GdkEventButton* e, gpointer data) {
    auto w = from(data);
    // Only a primary release that follows a requested move matters. The flag is cleared first so
    // one request is cancelled at most once, and FALSE still lets the page have the release.
    if (!w || !w->move_asked_ || e->button != GDK_BUTTON_PRIMARY || !w->win_) return FALSE;
    w->move_asked_ = false;
    cancel_window_move(GTK_WINDOW(w->win_));
    return FALSE;
  }

  // File drops from other applications are refused; drags inside the page work.
  static gboolean on_drag_motion(GtkWidget*, GdkDragContext* ctx, gint, gint, guint time,
                                 gpointer) {
    if (!is_file_drag(ctx)) return FALSE;
    // An action of zero tells the source that nothing is accepted here, and TRUE keeps the event
    // from the web view's own handling.
    gdk_drag_status(ctx, GdkDragAction(0), time);
    return TRUE;
  }
  static gboolean on_drag_drop(GtkWidget*, GdkDragContext* ctx, gint, gint, guint time, gpointer) {
    if (!is_file_drag(ctx)) return FALSE;
    // Ends the drag as unsuccessful and without asking the source to delete its data.
    gtk_drag_finish(ctx, FALSE, FALSE, time);
    return TRUE;
  }

  // Each connection owns a weak handle of its own. A strong one would let the widget's signals
  // keep the window object alive.
  static void connect(GtkWebWindow& w, gpointer widget, const char* signal, GCallback cb) {
    g_signal_connect_data(widget, signal, cb, new std::weak_ptr<GtkWebWindow>(w.weak_from_this()),
                          free_handle, GConnectFlags(0));
  }
};

// win_ is not set here: create_window fills it in right after construction.
GtkWebWindow::GtkWebWindow(const WindowDefinition& def, WebKitWebView* view)
    : def_(def), view_(view), always_on_top_(def.always_on_top) {}

GtkWebWindow::~GtkWebWindow() = default;

template <class T, class F>
Result<T> GtkWebWindow::on_ui(F f) {
  // On the main thread the work runs at once, with no wait and no timeout.
  if (on_main_thread()) return win_ ? f(GTK_WINDOW(win_)) : fail(kClosed);
  // From another thread: the work may outlive a timed-out wait, so it owns
  // everything it touches.
  struct Slot {
    std::mutex m;
    std::optional<Result<T>> out;
  };
  // The slot is shared by the waiting caller and the job. If the caller gives up, the job still
  // has somewhere valid to write its result; `self` likewise keeps the window object alive, so
  // callbacks may capture `this`.
  auto slot = std::make_shared<Slot>();
  auto self = shared_from_this();
  bool done = run_on_main(
      [slot, self, f]() mutable {
        // win_ is tested when the job runs, not when it is queued, because the window may close in
        // between.
        Result<T> r = self->win_ ? f(GTK_WINDOW(self->win_)) : fail(kClosed);
        // Taken only after `f` has finished, so a caller whose wait has run out is not held up by
        // slow window work.
        std::lock_guard lock(slot->m);
        slot->out = std::move(r);
      },
      1000ms);
  std::lock_guard lock(slot->m);
  // A timeout does not mean nothing happened: work still queued or running can take effect later.
  if (!done || !slot->out) return fail("window operation timed out");
  return std::move(*slot->out);
}

Status GtkWebWindow::status_on_ui(std::function<void(GtkWindow*)> f) {
  // `f` is copied into the job, for it may run after this call has returned.
  return on_ui<std::monostate>([f](GtkWindow* w) {
    f(w);
    return ok_status();
  });
}

// Without a window the scale is 1, so conversions that multiply or divide by it still work.
int GtkWebWindow::scale() const { return win_ ? gtk_widget_get_scale_factor(win_) : 1; }

// Takes logical pixels and needs a live win_; the callers make sure of it. GTK does not accept a
// size below 1, hence the clamp.
void GtkWebWindow::apply_size(int width, int height) {
  GtkWindow* w = GTK_WINDOW(win_);
  gtk_window_resize(w, std::max(1, width), std::max(1, height));
  GdkGeometry g{};
  int hints = 0;
  if (!def_.resizable) {
    // The user cannot resize it; the program still can.
    g.min_width = g.max_width = width;
    g.min_height = g.max_height = height;
    hints = GDK_HINT_MIN_SIZE | GDK_HINT_MAX_SIZE;
  } else {
    // One bound given without the other still needs a full pair: a minimum width of 400 alone
    // becomes 400x1, and a missing maximum becomes G_MAXSHORT, 32767.
    if (def_.min_width || def_.min_height) {
      g.min_width = int(def_.min_width.value_or(1));
      g.min_height = int(def_.min_height.value_or(1));
      hints |= GDK_HINT_MIN_SIZE;
    }
    if (def_.max_width || def_.max_height) {
      g.max_width = int(def_.max_width.value_or(G_MAXSHORT));
      g.max_height = int(def_.max_height.value_or(G_MAXSHORT));
      hints |= GDK_HINT_MAX_SIZE;
    }
  }
  // Each call replaces the earlier hints. For a fixed window that moves the lock along with the
  // size: set from 800x600 to 1024x768, its minimum and maximum both become 1024x768.
  gtk_window_set_geometry_hints(w, nullptr, &g, GdkWindowHints(hints));
}

void GtkWebWindow::apply_input_shape() {
  GdkWindow* gw = win_ ? gtk_widget_get_window(win_) : nullptr;
  if (!gw) return;
  // An empty region takes no pointer input, so clicks go to whatever lies below; a null region
  // removes the shape and the whole window takes input again.
  if (ignore_cursor_) {
    cairo_region_t* empty = cairo_region_create();
    gdk_window_input_shape_combine_region(gw, empty, 0, 0);
    cairo_region_destroy(empty);
  } else {
    gdk_window_input_shape_combine_region(gw, nullptr, 0, 0);
  }
}

// Must run on the main thread, since it may destroy the widget directly. Handlers hear
// CloseRequested first and can refuse.
void GtkWebWindow::request_close() {
  if (!win_) return;
  startup_mark(("close requested " + label()).c_str());
  WindowEvent ev;
  ev.kind = WindowEventKind::CloseRequested;
  // win_ is tested again because a handler may itself have destroyed the window while the event
  // was being delivered.
  if (deliver_window_event(*this, ev) && win_) gtk_widget_destroy(win_);
}

Status GtkWebWindow::show() {
  return status_on_ui([](GtkWindow* w) { gtk_widget_show(GTK_WIDGET(w)); });
}

Status GtkWebWindow::hide() {
  return status_on_ui([this](GtkWindow* w) {
    gtk_widget_hide(GTK_WIDGET(w));
    startup_mark(("hidden " + label()).c_str());
    if (view_) collect_garbage_after_hide(view_);
  });
}

Status GtkWebWindow::set_focus() {
  return status_on_ui([](GtkWindow* w) {
    GdkWindow* gw = gtk_widget_get_window(GTK_WIDGET(w));
    // This call need not come from a user event, so it has no timestamp of its own. Window
    // managers may refuse focus to a request with an old or missing time; on X11 the server's
    // current time is fetched instead.
    guint32 t = gw && GDK_IS_X11_WINDOW(gw) ? gdk_x11_get_server_time(gw) : GDK_CURRENT_TIME;
    gtk_window_present_with_time(w, t);
  });
}

Status GtkWebWindow::close() {
  auto self = shared_from_this();
  // Posted rather than run here, so the handlers run later on the main thread. Success means that
  // closing was asked for; a handler can still refuse it.
  post_to_main([self] { self->request_close(); });
  return win_ ? ok_status() : Status::fail(kClosed);
}

// Toolkit functions are called, never taken by address: the program binds
// them only once it has loaded the toolkit (toolkit_loader.h).
Status GtkWebWindow::minimize() {
  return status_on_ui([](GtkWindow* w) { gtk_window_iconify(w); });
}
Status GtkWebWindow::maximize() {
  return status_on_ui([](GtkWindow* w) { gtk_window_maximize(w); });
}
Status GtkWebWindow::unmaximize() {
  return status_on_ui([](GtkWindow* w) { gtk_window_unmaximize(w); });
}

Status GtkWebWindow::center() {
  return status_on_ui([](GtkWindow* w) {
    GdkDisplay* d = gtk_widget_get_display(GTK_WIDGET(w));
    GdkWindow* gw = gtk_widget_get_window(GTK_WIDGET(w));
    // Falls back from the window's own monitor to the primary one and then to the first. With no
    // monitor at all the window stays where it is.
    GdkMonitor* m = gw ? gdk_display_get_monitor_at_window(d, gw) : nullptr;
    if (!m) m = gdk_display_get_primary_monitor(d);
    if (!m) m = gdk_display_get_monitor(d, 0);
    if (!m) return;
    GdkRectangle wa;
    gdk_monitor_get_workarea(m, &wa);
    int width, height;
    gtk_window_get_size(w, &width, &height);
    // The work area leaves out panels and may not start at zero. For an area at 0,30 of 1920x1050
    // and a window of 800x600, the result is 560,255.
    gtk_window_move(w, wa.x + (wa.width - width) / 2, wa.y + (wa.height - height) / 2);
  });
}

// Pages ask for a move on a press; by the time the request has crossed the
// bridge the button may be up again (a tap), and a move asked for then would
// follow the pointer until the next click. Nothing to move is no failure.
Status GtkWebWindow::start_dragging() {
  return status_on_ui([this](GtkWindow* w) {
    if (!primary_button_held(GTK_WIDGET(w))) return;
    // Set before the move begins, so that a release reaching the view from here on makes
    // on_view_release cancel it.
    move_asked_ = true;
    GdkDisplay* d = gtk_widget_get_display(GTK_WIDGET(w));
    GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(d));
    int x = 0, y = 0;
    // The pointer's place now, in screen coordinates, not where the press happened; the move is
    // anchored to it.
    gdk_device_get_position(pointer, nullptr, &x, &y);
    gtk_window_begin_move_drag(w, 1, x, y, gtk_get_current_event_time());
  });
}

Result<bool> GtkWebWindow::is_visible() {
  return on_ui<bool>(
      [](GtkWindow* w) { return Result<bool>::ok(gtk_widget_get_visible(GTK_WIDGET(w))); });
}

Result<bool> GtkWebWindow::is_focused() {
  return on_ui<bool>([this](GtkWindow* w) {
    // focused_ holds the last focus report, so a hidden window is ruled out separately.
    return Result<bool>::ok(gtk_widget_get_visible(GTK_WIDGET(w)) && focused_);
  });
}

Result<bool> GtkWebWindow::is_maximized() {
  return on_ui<bool>([](GtkWindow* w) { return Result<bool>::ok(gtk_window_is_maximized(w)); });
}

Result<bool> GtkWebWindow::is_minimized() {
  // Answers from the flag on_state keeps, which follows the iconified state GDK reports rather
  // than calls to minimize().
  return on_ui<bool>([this](GtkWindow*) { return Result<bool>::ok(minimized_); });
}

Result<bool> GtkWebWindow::is_always_on_top() {
  // The value last asked for; the window manager is not consulted.
  return on_ui<bool>([this](GtkWindow*) { return Result<bool>::ok(always_on_top_); });
}

// Reads only the definition, so it needs no trip to the main thread and still answers after the
// window has closed.
Result<bool> GtkWebWindow::is_resizable() { return Result<bool>::ok(def_.resizable); }

Result<std::string> GtkWebWindow::title() {
  return on_ui<std::string>([](GtkWindow* w) {
    const char* t = gtk_window_get_title(w);
    // GTK returns null for a window without a title; callers get an empty string.
    return Result<std::string>::ok(t ? t : "");
  });
}

Result<PhysicalSize> GtkWebWindow::inner_size() {
  return on_ui<PhysicalSize>([this](GtkWindow* w) {
    int width, height, s = scale();
    gtk_window_get_size(w, &width, &height);
    return Result<PhysicalSize>::ok({std::uint32_t(width * s), std::uint32_t(height * s)});
  });
}

Result<PhysicalSize> GtkWebWindow::outer_size() {
  return on_ui<PhysicalSize>([this](GtkWindow* w) {
    GdkWindow* gw = gtk_widget_get_window(GTK_WIDGET(w));
    int s = scale();
    // Frame extents include the window manager's decorations, which exist only around a mapped
    // window. Before that the answer is the size without a frame.
    if (gw && gtk_widget_get_mapped(GTK_WIDGET(w))) {
      GdkRectangle r;
      gdk_window_get_frame_extents(gw, &r);
      return Result<PhysicalSize>::ok({std::uint32_t(r.width * s), std::uint32_t(r.height * s)});
    }
    int width, height;
    gtk_window_get_size(w, &width, &height);
    return Result<PhysicalSize>::ok({std::uint32_t(width * s), std::uint32_t(height * s)});
  });
}

Result<PhysicalPosition> GtkWebWindow::inner_position() {
  return on_ui<PhysicalPosition>([this](GtkWindow* w) {
    GdkWindow* gw = gtk_widget_get_window(GTK_WIDGET(w));
    int x = 0, y = 0, s = scale();
    // The origin is the top left of the content on the screen, inside any frame. While unmapped,
    // GTK's own idea of the position has to do.
    if (gw && gtk_widget_get_mapped(GTK_WIDGET(w)))
      gdk_window_get_origin(gw, &x, &y);
    else
      gtk_window_get_position(w, &x, &y);
    return Result<PhysicalPosition>::ok({x * s, y * s});
  });
}

Result<PhysicalPosition> GtkWebWindow::outer_position() {
  return on_ui<PhysicalPosition>([this](GtkWindow* w) {
    GdkWindow* gw = gtk_widget_get_window(GTK_WIDGET(w));
    int s = scale();
    // Unlike inner_position, this measures from the frame's corner once the window is mapped.
    if (gw && gtk_widget_get_mapped(GTK_WIDGET(w))) {
      GdkRectangle r;
      gdk_window_get_frame_extents(gw, &r);
      return Result<PhysicalPosition>::ok({r.x * s, r.y * s});
    }
    int x = 0, y = 0;
    gtk_window_get_position(w, &x, &y);
    return Result<PhysicalPosition>::ok({x * s, y * s});
  });
}

Status GtkWebWindow::set_size(LogicalSize size) {
  return status_on_ui([=, this](GtkWindow*) {
    // Rounded to the nearest whole logical pixel: 800.5 becomes 801.
    apply_size(int(std::lround(size.width)), int(std::lround(size.height)));
  });
}

Status GtkWebWindow::set_size(PhysicalSize size) {
  return status_on_ui([=, this](GtkWindow*) {
    int s = scale();
    // Whole-number division drops the rest: a width of 1001 at scale 2 becomes 500 logical pixels,
    // and inner_size will then report 1000.
    apply_size(int(size.width) / s, int(size.height) / s);
  });
}

Status GtkWebWindow::set_position(LogicalPosition p) {
  return status_on_ui([=, this](GtkWindow* w) {
    gtk_window_move(w, int(std::lround(p.x)), int(std::lround(p.y)));
  });
}

Status GtkWebWindow::set_position(PhysicalPosition p) {
  return status_on_ui([=, this](GtkWindow* w) {
    int s = scale();
    // Drops the remainder as well: 101 at scale 2 moves the window to 50, which is 100 physical
    // pixels.
    gtk_window_move(w, p.x / s, p.y / s);
  });
}

Status GtkWebWindow::set_always_on_top(bool on) {
  return status_on_ui([=, this](GtkWindow* w) {
    always_on_top_ = on;
    gtk_window_set_keep_above(w, on);
  });
}

Status GtkWebWindow::set_ignore_cursor_events(bool ignore) {
  return status_on_ui([=, this](GtkWindow*) {
    // Stored first because apply_input_shape reads it; the stored value also serves on_map later.
    ignore_cursor_ = ignore;
    apply_input_shape();
  });
}

Result<double> GtkWebWindow::scale_factor() {
  // GTK's scale factor is a whole number, so the result is 1.0 or 2.0, never a fraction such as
  // 1.5.
  return on_ui<double>([this](GtkWindow*) { return Result<double>::ok(scale()); });
}

Result<std::optional<Monitor>> GtkWebWindow::current_monitor() {
  // The monitor under the window's centre, else the primary one.
  auto position = outer_position();
  // Position and size are two separate trips to the main thread, each with its own timeout, and an
  // error in either ends the search.
  auto size = outer_size();
  if (!position) return fail(position.error);
  if (!size) return fail(size.error);
  // Dividing by 2.0 keeps half pixels: at x 100 with a width of 801 the centre is 500.5.
  Point centre{position->x + size->width / 2.0, position->y + size->height / 2.0};
  auto m = monitors().monitor_from_point(centre);
  // Returns both an error and a monitor that was found. Only a successful answer with no monitor
  // goes on to the primary one.
  if (!m || *m) return m;
  return primary_monitor();
}

Result<std::optional<Monitor>> GtkWebWindow::primary_monitor() {
  auto m = monitors().primary_monitor();
  if (!m || *m) return m;
  auto list = monitors().monitors();  // no primary named: the first one
  if (!list) return fail(list.error);
  // No monitors at all is a success with an empty value, not an error.
  return Result<std::optional<Monitor>>::ok(list->empty() ? std::nullopt
                                                          : std::optional<Monitor>(list->front()));
}

Result<std::vector<Monitor>> GtkWebWindow::available_monitors() { return monitors().monitors(); }

Result<std::optional<Monitor>> GtkWebWindow::monitor_from_point(double x, double y) {
  return monitors().monitor_from_point(Point{x, y});
}

Status GtkWebWindow::eval(std::string_view script) {
  // Copied because the view's characters may be gone if the job runs after a timeout.
  std::string text(script);
  return status_on_ui([text, this](GtkWindow*) {
    // No callback is passed, so the script's result and its errors are not reported; success means
    // that the script was handed to the view.
    webkit_web_view_evaluate_javascript(view_, text.c_str(), gssize(text.size()), nullptr, nullptr,
                                        nullptr, nullptr, nullptr);
  });
}

// Calls GTK directly, without on_ui, so it belongs on the main thread. It shows the view but not
// the toplevel, so the window stays hidden until show().
std::shared_ptr<GtkWebWindow> create_window(const WindowDefinition& def, WebKitWebView* view) {
  auto w = std::make_shared<GtkWebWindow>(def, view);
  GtkWidget* win = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  // Needed before apply_size, which works on win_.
  w->win_ = win;
  GtkWindow* gw = GTK_WINDOW(win);
  gtk_window_set_title(gw, def.title.c_str());
  gtk_window_set_decorated(gw, def.decorations);
  gtk_window_set_resizable(gw, TRUE);  // fixed sizes are kept by geometry hints
  gtk_window_set_keep_above(gw, def.always_on_top);
  gtk_window_set_skip_taskbar_hint(gw, def.skip_taskbar);
  gtk_window_set_skip_pager_hint(gw, def.skip_taskbar);
  gtk_window_set_focus_on_map(gw, def.focus);
  gtk_window_set_accept_focus(gw, def.focusable);
  if (def.transparent) {
    GdkScreen* screen = gtk_widget_get_screen(win);
    // The visual has to be chosen before the window is realized further down. On a screen without
    // an alpha visual the default one stays.
    if (GdkVisual* rgba = gdk_screen_get_rgba_visual(screen)) gtk_widget_set_visual(win, rgba);
    gtk_widget_set_app_paintable(win, TRUE);
    paint_transparent(view);
  }
  gtk_window_set_default_size(gw, int(def.width), int(def.height));
  w->apply_size(int(def.width), int(def.height));
  // A position counts only when both coordinates are given; one alone is ignored.
  if (def.x && def.y) gtk_window_move(gw, int(*def.x), int(*def.y));
  gtk_container_add(GTK_CONTAINER(win), GTK_WIDGET(view));
  gtk_widget_show(GTK_WIDGET(view));

  WindowSignals::connect(*w, win, "delete-event", G_CALLBACK(WindowSignals::on_delete));
  // The static makes the focus watch start with the first window and only once; it serves all
  // later windows too.
  static const bool watching = (watch_input_focus(WindowSignals::on_input_focus), true);
  (void)watching;
  // This handle is what on_input_focus looks up; GTK frees it through the callback when the
  // widget's data is cleared.
  g_object_set_data_full(
      G_OBJECT(win), kWindowKey, new std::weak_ptr<GtkWebWindow>(w),
      [](gpointer data) { delete static_cast<std::weak_ptr<GtkWebWindow>*>(data); });
  WindowSignals::connect(*w, win, "configure-event", G_CALLBACK(WindowSignals::on_configure));
  WindowSignals::connect(*w, win, "window-state-event", G_CALLBACK(WindowSignals::on_state));
  WindowSignals::connect(*w, win, "map", G_CALLBACK(WindowSignals::on_map));
  WindowSignals::connect(*w, win, "destroy", G_CALLBACK(WindowSignals::on_destroy));
  WindowSignals::connect(*w, view, "close", G_CALLBACK(WindowSignals::on_view_close));
  WindowSignals::connect(*w, view, "button-press-event", G_CALLBACK(WindowSignals::on_view_press));
  WindowSignals::connect(*w, view, "button-release-event",
                         G_CALLBACK(WindowSignals::on_view_release));
  // Connected only when the definition turns drops off; otherwise file drags reach the view
  // untouched.
  if (!def.drag_drop) {
    WindowSignals::connect(*w, view, "drag-motion", G_CALLBACK(WindowSignals::on_drag_motion));
    WindowSignals::connect(*w, view, "drag-drop", G_CALLBACK(WindowSignals::on_drag_drop));
  }
  // Creates the GDK window without showing it, so calls that need one, such as center() and
  // apply_input_shape(), work before the first show().
  gtk_widget_realize(win);
  // Asked for while still unmapped, so the window can appear maximized from the start.
  if (def.maximized) gtk_window_maximize(gw);
  add_window(w);
  if (def.center) (void)w->center();  // fails only once closed
  return w;
}

}  // namespace corvane::platform::gtk
