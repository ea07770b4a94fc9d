#pragma once
// Screen geometry shared by the monitor and tray facilities. Coordinates are
// physical pixels of the virtual screen.

#include <cstdint>

namespace corvane::platform {

struct Point {
  double x = 0;
  double y = 0;
};

struct Rect {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::uint32_t width = 0;
  std::uint32_t height = 0;

  bool operator==(const Rect&) const = default;
};

// Left and top edges belong to the rectangle, right and bottom edges do not.
inline bool rect_contains(const Rect& r, Point p) {
  return p.x >= r.x && p.x < double(r.x) + r.width && p.y >= r.y && p.y < double(r.y) + r.height;
}

}  // namespace corvane::platform
