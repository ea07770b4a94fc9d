/*
 * Finds the monitor for a cursor point, computes a rectangle in its work area and applies that to
 * the window. The geometry step is plain arithmetic on its arguments and touches no window.
 * Logical sizes are multiplied by the target monitor's scale rather than the window's present one,
 * and when the two differ the window calls follow another order. The full panel prefers a
 * remembered cursor when expanded, while the small square is centred on a fresh reading.
 */
#include "windows/popup_placement.h"

#include <algorithm>
#include <cmath>

#include "windows/pixels.h"
#include "windows/popup_window.h"

namespace corvane::windows {
namespace {

constexpr double kPanelWidth = 360;
constexpr double kPanelHeight = 480;
constexpr double kMinWidth = 200;
constexpr double kMinHeight = 240;
constexpr double kOffsetX = 24;
constexpr double kOffsetY = 20;
constexpr double kMargin = 8;
constexpr double kScaleTolerance = 0.01;
constexpr double kSizeTolerance = 0.5;
constexpr double kCursorPanel = 128;

// -1 inside, else the squared distance to the rectangle.
double distance(const platform::Rect& r, platform::Point p) {
  if (platform::rect_contains(r, p)) return -1;
  double right = double(r.x) + r.width;
  double bottom = double(r.y) + r.height;
  // Each term is 0 while the point lies between the two edges. For a 1920 x 1080 rectangle at the
  // origin and the point (1950, 1120), dx is 30 and dy is 40, which gives 2500.
  double dx = std::max({r.x - p.x, p.x - right, 0.0});
  double dy = std::max({r.y - p.y, p.y - bottom, 0.0});
  return dx * dx + dy * dy;
}

WorkArea work_area_of(const platform::Monitor& m) {
  const auto& a = m.work_area;
  return {double(a.x), double(a.y), double(a.width), double(a.height), m.scale};
}

bool near(double a, double b, double tolerance) { return std::abs(a - b) <= tolerance; }

}  // namespace

const platform::Monitor& nearest_monitor(const std::vector<platform::Monitor>& list,
                                         platform::Point p) {
  const platform::Monitor* best = &list.front();
  double best_distance = distance(best->rect, p);
  for (std::size_t i = 1; i < list.size(); ++i) {
    double d = distance(list[i].rect, p);
    if (d < best_distance) best = &list[i], best_distance = d;
  }
  return *best;
}

std::optional<WorkArea> work_area_for_point(double x, double y) {
  auto& monitors = platform::monitors();
  // `nearest_monitor` takes the front of the list untested, so an empty list must not reach it; it
  // falls back to the primary monitor just as a failed read does.
  if (auto list = monitors.monitors(); list && !list->empty())
    return work_area_of(nearest_monitor(*list, {x, y}));
  if (auto primary = monitors.primary_monitor(); primary && *primary)
    return work_area_of(**primary);
  return std::nullopt;
}

PanelGeometry popup_panel_geometry(const std::optional<WorkArea>& wa, double cx, double cy) {
  double s = wa ? wa->scale : 1.0;
  double x = cx - kOffsetX * s;
  double y = cy + kOffsetY * s;
  double w = kPanelWidth * s;
  double h = kPanelHeight * s;
  if (wa) {
    double m = kMargin * s;
    double right = wa->x + wa->width;
    double bottom = wa->y + wa->height;
    // At scale 1 a work area 300 wide gives 284, and one 180 wide gives the minimum of 200
    // although that no longer fits.
    w = std::min(kPanelWidth * s, std::max(wa->width - 2 * m, kMinWidth * s));
    h = std::min(kPanelHeight * s, std::max(wa->height - 2 * m, kMinHeight * s));
    double above = cy - kOffsetY * s - h;
    // Flips up only when the panel fits there; otherwise the clamp below pushes it up over the
    // cursor. At scale 1 with a work area from 0 to 1040 and cy 700, y starts at 720 and would end
    // at 1200, past 1032, so it becomes 700 - 20 - 480 = 200.
    if (y + h > bottom - m && above >= wa->y + m) y = above;
    if (x + w > right - m) x = cx + kOffsetX * s - w;
    // The inner max keeps the bounds in order when the minimum size exceeds the work area; the
    // left and top margins win then.
    x = std::clamp(x, wa->x + m, std::max(wa->x + m, right - w - m));
    y = std::clamp(y, wa->y + m, std::max(wa->y + m, bottom - h - m));
  }
  return {round_to_i32(x), round_to_i32(y), round_to_u32(w), round_to_u32(h)};
}

Status place_popup_near_cursor(platform::Window& window, double cx, double cy) {
  auto wa = work_area_for_point(cx, cy);
  PanelGeometry g = popup_panel_geometry(wa, cx, cy);
  double s = wa ? wa->scale : 1.0;
  platform::PhysicalPosition position{g.x, g.y};
  platform::PhysicalSize size{g.width, g.height};

  auto ws = window.scale_factor();
  if (wa && ws && std::abs(s - *ws) > kScaleTolerance) {
    // The panel moves to a monitor of another scale: position first so the
    // size is taken at the new scale, then position again for the new size.
    if (Status st = window.set_position(position); !st) return st;
    if (Status st = window.set_size(size); !st) return st;
    return window.set_position(position);
  }
  // A window that already has the wanted size is only moved. A failed read goes on to the full
  // resize and move.
  auto outer = window.outer_size();
  auto ws_again = window.scale_factor();
  if (outer && ws_again && near(outer->width, g.width, kSizeTolerance) &&
      near(outer->height, g.height, kSizeTolerance))
    return window.set_position(position);
  if (Status st = window.set_size(size); !st) return st;
  return window.set_position(position);
}

Status expand_popup_panel(platform::Window& window) {
  platform::Point p;
  // The stored point keeps the expanded panel where the cursor was last recorded, even if the
  // mouse has moved since.
  if (auto stored = last_cursor_position()) {
    p = *stored;
  } else {
    auto live = platform::monitors().cursor_position();
    p = live ? *live : kFallbackCursor;
  }
  return place_popup_near_cursor(window, p.x, p.y);
}

Status prepare_popup_at_cursor(platform::Window& window) {
  platform::Point c = current_cursor_position();
  auto wa = work_area_for_point(c.x, c.y);
  // At scale 1.5 the square is 192 pixels wide, so a cursor at x 1000 puts its left edge at 904.
  // It is not clamped and may cross a monitor's edge.
  double d = kCursorPanel * (wa ? wa->scale : 1.0);
  std::uint32_t side = truncate_to_u32(d);
  if (Status st = window.set_size(platform::PhysicalSize{side, side}); !st) return st;
  return window.set_position(
      platform::PhysicalPosition{round_to_i32(c.x - d / 2), round_to_i32(c.y - d / 2)});
}

}  // namespace corvane::windows
