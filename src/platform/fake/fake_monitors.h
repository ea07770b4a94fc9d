#pragma once
// Monitors for tests: the pointer and the monitor list are set by the test;
// `fail` makes every query fail.

#include "platform/monitors.h"

namespace corvane::platform::fake {

struct FakeMonitors final : Monitors {
  Point cursor{400, 300};
  std::vector<Monitor> list;
  std::optional<std::size_t> primary_index = 0;
  bool fail = false;

  Result<Point> cursor_position() override;
  Result<std::vector<Monitor>> monitors() override;
  Result<std::optional<Monitor>> primary_monitor() override;
  Result<std::optional<Monitor>> monitor_from_point(Point p) override;
};

// A monitor whose work area equals its rectangle.
Monitor make_monitor(std::int32_t x, std::int32_t y, std::uint32_t w, std::uint32_t h,
                     double scale = 1.0);

}  // namespace corvane::platform::fake
