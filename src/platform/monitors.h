#pragma once
// The pointer and the monitors, in physical pixels of the virtual screen.

#include <optional>
#include <string>
#include <vector>

#include "base/geometry.h"
#include "base/result.h"

namespace corvane::platform {

struct Monitor {
  std::optional<std::string> name;
  Rect rect;           // the whole monitor
  Rect work_area;      // without panels and docks (equals rect without a window manager)
  double scale = 1.0;  // physical pixels per logical pixel
};

struct Monitors {
  virtual ~Monitors() = default;
  virtual Result<Point> cursor_position() = 0;
  // In the system's order; may be empty.
  virtual Result<std::vector<Monitor>> monitors() = 0;
  // None when the system names no primary monitor.
  virtual Result<std::optional<Monitor>> primary_monitor() = 0;
  // The monitor whose rectangle holds the point, else none.
  virtual Result<std::optional<Monitor>> monitor_from_point(Point p) = 0;
};

// The first monitor of `list` whose rectangle holds `p`.
std::optional<Monitor> monitor_containing(const std::vector<Monitor>& list, Point p);

Monitors& monitors();
void set_monitors(Monitors* m);

}  // namespace corvane::platform
