#include <gtest/gtest.h>

#include "platform/monitors.h"
#include "x_session.h"

namespace corvane::testing {
namespace {

using platform::monitors;
using platform::Point;

TEST(X11Monitors, ReportTheScreenAndThePointer) {
  auto list = monitors().monitors();
  ASSERT_TRUE(list) << list.error;
  ASSERT_EQ(list->size(), 1u);
  const auto& m = list->front();
  EXPECT_EQ(m.rect.x, 0);
  EXPECT_EQ(m.rect.y, 0);
  EXPECT_EQ(m.rect.width, 1920u);
  EXPECT_EQ(m.rect.height, 1080u);
  EXPECT_EQ(m.work_area.width, 1920u);  // no window manager: the whole screen
  EXPECT_EQ(m.scale, 1.0);
  auto primary = monitors().primary_monitor();
  ASSERT_TRUE(primary);
  ASSERT_TRUE(primary->has_value());
  EXPECT_EQ((*primary)->rect.width, 1920u);

  ASSERT_EQ(run({"xdotool", "mousemove", "321", "654"}).exit_status, 0);
  auto cursor = monitors().cursor_position();
  ASSERT_TRUE(cursor) << cursor.error;
  EXPECT_EQ(cursor->x, 321);
  EXPECT_EQ(cursor->y, 654);
}

TEST(X11Monitors, PointOnTheFarEdgeIsOutside) {
  const std::pair<Point, bool> cases[] = {
      {{0, 0}, true},      {{1919.5, 1079.5}, true}, {{1920, 10}, false},
      {{10, 1080}, false}, {{-1, 10}, false},
  };
  for (const auto& [p, inside] : cases) {
    auto m = monitors().monitor_from_point(p);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->has_value(), inside) << p.x << "," << p.y;
  }
}

TEST(X11Monitors, WorkAreaLeavesOutADockUnderAWindowManager) {
  auto wm = start_window_manager();
  Child dock({"trayer", "--SetDockType", "true", "--SetPartialStrut", "true", "--height", "30",
              "--edge", "bottom"});
  // Starting the dock and making room for it take the window manager a while
  // on a busy machine: wait until it announces the smaller work area, then
  // for the display connection to report it.
  EXPECT_TRUE(pump_until(
      [] {
        return run({"xprop", "-root", "_NET_WORKAREA"}).out.find("0, 0, 1920, 1050") !=
               std::string::npos;
      },
      60s))
      << run({"xprop", "-root", "_NET_WORKAREA"}).out;
  EXPECT_TRUE(pump_until(
      [] {
        auto list = monitors().monitors();
        return list && !list->empty() && list->front().work_area.height == 1050;
      },
      30s));
}

}  // namespace
}  // namespace corvane::testing
