/*
 * Answers where the pointer is and what monitors there are, in physical pixels. Each request goes
 * through query, which runs the GDK or Xlib calls on the main thread and brings the result back,
 * or fails after a timeout. Nothing is cached: the monitor data is read anew on each call.
 */
#include "platform/gtk/monitors_gdk.h"

#include "platform/monitors.h"

#include <X11/Xlib.h>
#include <gdk/gdkx.h>

#include <cmath>
#include <memory>

#include "platform/gtk/main_thread.h"

#undef Status

namespace corvane::platform::gtk {
namespace {

using namespace std::chrono_literals;

// GDK reports logical pixels; the program works in physical ones.
Rect physical(const GdkRectangle& r, int scale) {
  // Position and size are both multiplied by the monitor's own scale: 1280x720 at x 1280 with
  // scale 2 becomes 2560x1440 at x 2560. The clamp comes before the cast, as a negative size would
  // turn into a huge unsigned one.
  return {r.x * scale, r.y * scale, static_cast<std::uint32_t>(std::max(0, r.width * scale)),
          static_cast<std::uint32_t>(std::max(0, r.height * scale))};
}

Monitor describe(GdkMonitor* m) {
  Monitor out;
  const int scale = std::max(1, gdk_monitor_get_scale_factor(m));
  // The model may be null, which a std::string must not be assigned from.
  if (const char* model = gdk_monitor_get_model(m)) out.name = model;
  GdkRectangle r;
  gdk_monitor_get_geometry(m, &r);
  out.rect = physical(r, scale);
  gdk_monitor_get_workarea(m, &r);
  out.work_area = physical(r, scale);
  out.scale = scale;
  return out;
}

std::vector<Monitor> list_on_main() {
  std::vector<Monitor> list;
  GdkDisplay* display = gdk_display_get_default();
  for (int i = 0, n = gdk_display_get_n_monitors(display); i < n; ++i)
    if (GdkMonitor* m = gdk_display_get_monitor(display, i)) list.push_back(describe(m));
  return list;
}

// Runs a query on the main thread; fails when it does not come back in time.
template <class T>
Result<T> query(std::function<Result<T>()> fn) {
  // Held jointly with the queued function, which can outlive this call after a timeout.
  auto done = std::make_shared<Result<T>>();
  if (!run_on_main([fn, done] { *done = fn(); }, 1000ms)) return fail("display query timed out");
  return *done;
}

struct GdkMonitors final : Monitors {
  Result<Point> cursor_position() override {
    return query<Point>([] {
      Display* d = GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
      ::Window root, child;
      int rx, ry, wx, wy;
      unsigned mask;
      // Xlib wants a place for all of these values, though only rx and ry are used. It answers
      // False when the pointer is not on this root window's screen.
      if (!XQueryPointer(d, DefaultRootWindow(d), &root, &child, &rx, &ry, &wx, &wy, &mask))
        return Result<Point>::fail("the pointer is on another screen");
      // Root coordinates from Xlib are device pixels already, so no scale is applied.
      return Result<Point>::ok(Point{double(rx), double(ry)});
    });
  }

  Result<std::vector<Monitor>> monitors() override {
    return query<std::vector<Monitor>>(
        [] { return Result<std::vector<Monitor>>::ok(list_on_main()); });
  }

  Result<std::optional<Monitor>> primary_monitor() override {
    return query<std::optional<Monitor>>([] {
      GdkMonitor* m = gdk_display_get_primary_monitor(gdk_display_get_default());
      // Having no primary monitor is a successful answer with an empty value, distinct from a
      // query that timed out.
      return Result<std::optional<Monitor>>::ok(m ? std::optional(describe(m)) : std::nullopt);
    });
  }

  // The point must be in physical pixels, like the rectangles it is compared with.
  Result<std::optional<Monitor>> monitor_from_point(Point p) override {
    return query<std::optional<Monitor>>(
        [p] { return Result<std::optional<Monitor>>::ok(monitor_containing(list_on_main(), p)); });
  }
};

}  // namespace

void install_monitors() {
  // Static, so that the pointer handed over stays valid after this function returns.
  static GdkMonitors facility;
  set_monitors(&facility);
}

}  // namespace corvane::platform::gtk
