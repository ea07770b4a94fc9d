/*
 * Keeps the current monitor backend behind a pointer that is never null; until one is set, or
 * after null is set, every query fails with "no display". A separate helper finds the monitor
 * under a point in a given list.
 */
#include "platform/monitors.h"

namespace corvane::platform {
namespace {

struct NoMonitors final : Monitors {
  Result<Point> cursor_position() override { return fail("no display"); }
  Result<std::vector<Monitor>> monitors() override { return fail("no display"); }
  Result<std::optional<Monitor>> primary_monitor() override { return fail("no display"); }
  Result<std::optional<Monitor>> monitor_from_point(Point) override { return fail("no display"); }
};

NoMonitors no_monitors;
Monitors* current = &no_monitors;

}  // namespace

// Where rectangles overlap, list order decides.
std::optional<Monitor> monitor_containing(const std::vector<Monitor>& list, Point p) {
  for (const auto& m : list)
    if (rect_contains(m.rect, p)) return m;
  return std::nullopt;
}

Monitors& monitors() { return *current; }
void set_monitors(Monitors* m) { current = m ? m : &no_monitors; }

}  // namespace corvane::platform
