/*
 * Checks which monitor monitor_containing picks for points on and around the edges of two
 * neighbouring monitors, and that an empty list gives none.
 */
#include <gtest/gtest.h>

#include "platform/fake/fake_monitors.h"
#include "platform/monitors.h"

namespace corvane::platform {
namespace {

TEST(MonitorContaining, LeftAndTopEdgesBelongToTheMonitor) {
  // Two monitors side by side, the right one scaled and lower.
  const std::vector<Monitor> list = {fake::make_monitor(0, 0, 1920, 1080),
                                     fake::make_monitor(1920, 200, 2560, 1440, 1.5)};
  // The right monitor spans x from 1920 to 4480 and y from 200 to 1640, far edges excluded: 4479.9
  // is inside and 4480 is not. The expected index -1 stands for no monitor.
  const std::pair<Point, int> cases[] = {
      {{0, 0}, 0},           {{1919.9, 500}, 0}, {{1920, 500}, 1}, {{1920, 199.9}, -1},
      {{4479.9, 1639.9}, 1}, {{4480, 300}, -1},  {{-0.1, 0}, -1},  {{100, 1080}, -1},
  };
  for (const auto& [p, want] : cases) {
    auto m = monitor_containing(list, p);
    ASSERT_EQ(m.has_value(), want >= 0) << p.x << "," << p.y;
    if (m) {
      EXPECT_EQ(m->rect.x, list[want].rect.x) << p.x << "," << p.y;
    }
  }
  EXPECT_FALSE(monitor_containing({}, {0, 0}));
}

}  // namespace
}  // namespace corvane::platform
