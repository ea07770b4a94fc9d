/*
 * Checks where the popup goes, from pure geometry up to the calls made on a window.
 * popup_panel_geometry turns a work area and a cursor point into a rectangle, nearest_monitor and
 * work_area_for_point supply that area, and place_popup_near_cursor applies the result. The
 * expected order of window calls depends on whether the scale changes between monitors. The last
 * cursor position is kept for the whole process, which the final test has to allow for.
 */
#include "windows/popup_placement.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>

#include "windows/popup_window.h"
#include "windows/windows_fixture.h"

namespace corvane::windows {
namespace {

using platform::fake::make_monitor;
using ::testing::ElementsAre;

struct PanelCase {
  const char* what;
  // No value means that no monitor was found: scale 1 is used and nothing is clamped.
  std::optional<WorkArea> area;
  double cx, cy;
  // Left, top, width and height, in physical pixels.
  PanelGeometry expected;
};

// Names each case by what it shows in test listings and failures.
void PrintTo(const PanelCase& c, std::ostream* os) { *os << c.what; }

class PanelGeometryTest : public ::testing::TestWithParam<PanelCase> {};

TEST_P(PanelGeometryTest, PlacesThePanelNearTheCursor) {
  const PanelCase& c = GetParam();
  EXPECT_EQ(popup_panel_geometry(c.area, c.cx, c.cy), c.expected) << c.what;
}

// At scale 1 the panel is 360 x 480, starts 24 left of and 20 below the cursor, and keeps a margin
// of 8. If it would stick out it flips: 1800 + 24 - 360 = 1464 and 900 - 20 - 480 = 400. If a flip
// does not fit either, it is clamped: on the second monitor 3190 + 24 - 360 = 2854 still passes
// the margin, so x is 1920 + 1280 - 360 - 8 = 2832. Width and height shrink with the work area,
// but not below 200 and 240. Offsets and size scale, so 1.5 gives 36, 30 and 540 x 720.
INSTANTIATE_TEST_SUITE_P(
    Examples, PanelGeometryTest,
    ::testing::Values(
        PanelCase{
            "below and left", WorkArea{0, 0, 1920, 1040, 1.0}, 500, 300, {476, 320, 360, 480}},
        PanelCase{"flipped above and left",
                  WorkArea{0, 0, 1920, 1040, 1.0},
                  1800,
                  900,
                  {1464, 400, 360, 480}},
        PanelCase{"no room below nor above: highest top",
                  WorkArea{0, 0, 1920, 600, 1.0},
                  500,
                  300,
                  {476, 112, 360, 480}},
        PanelCase{"minimum height, top margin",
                  WorkArea{0, 0, 1920, 200, 1.0},
                  500,
                  100,
                  {476, 8, 360, 240}},
        PanelCase{"scaled offsets", WorkArea{0, 0, 2560, 1380, 1.5}, 100, 50, {64, 80, 540, 720}},
        PanelCase{"scaled, flipped both ways",
                  WorkArea{0, 0, 2560, 1380, 1.5},
                  2500,
                  1300,
                  {1996, 550, 540, 720}},
        PanelCase{"scaled, flipped above only",
                  WorkArea{0, 0, 2560, 1380, 1.5},
                  1000,
                  1370,
                  {964, 620, 540, 720}},
        PanelCase{"no monitor: unclamped", std::nullopt, 1000, 1000, {976, 1020, 360, 480}},
        PanelCase{"narrower than the minimum: left margin, sticks out",
                  WorkArea{100, 0, 150, 1040, 1.0},
                  150,
                  300,
                  {108, 320, 200, 480}},
        PanelCase{"work area offset on a second monitor",
                  WorkArea{1920, 30, 1280, 994, 1.0},
                  3190,
                  40,
                  {2832, 60, 360, 480}},
        PanelCase{"not-a-number cursor is sent as 0",
                  std::nullopt,
                  std::numeric_limits<double>::quiet_NaN(),
                  10,
                  {0, 30, 360, 480}},
        PanelCase{"beyond the 32-bit range saturates",
                  std::nullopt,
                  1e12,
                  -1e12,
                  {std::numeric_limits<std::int32_t>::max(),
                   std::numeric_limits<std::int32_t>::min(), 360, 480}}));

TEST(NearestMonitorTest, BoundaryPointBelongsToTheRightMonitor) {
  std::vector<platform::Monitor> list = {make_monitor(0, 0, 1920, 1080),
                                         make_monitor(1920, 0, 1280, 1024)};
  list[0].name = "left";
  list[1].name = "right";
  // x = 1920 only touches the left monitor, whose range ends just before it, but lies inside the
  // right one. Shared edges thus have one owner.
  EXPECT_EQ(nearest_monitor(list, {1920, 500}).name, "right");
  EXPECT_EQ(nearest_monitor(list, {1919.5, 500}).name, "left");
}

TEST(NearestMonitorTest, OutsidePointGoesToTheNearestAndTiesToTheFirst) {
  std::vector<platform::Monitor> list = {make_monitor(0, 0, 100, 100),
                                         make_monitor(300, 0, 100, 100)};
  list[0].name = "first";
  list[1].name = "second";
  // The point is 10 from the second monitor and 190 from the first.
  EXPECT_EQ(nearest_monitor(list, {290, 50}).name, "second");
  EXPECT_EQ(nearest_monitor(list, {200, 50}).name, "first");  // 100 from each
  // Inside (-1) beats merely touching an edge (0).
  list[0] = make_monitor(0, 0, 300, 100);
  // The line above replaced the whole element, so the name has to be set again.
  list[0].name = "touched";
  EXPECT_EQ(nearest_monitor(list, {300, 50}).name, "second");
}

class PlacementTest : public testing::WindowsTest {
 protected:
  void SetUp() override {
    WindowsTest::SetUp();
    popup = add_window("popup");
    popup->size = {360, 480};
  }
  std::shared_ptr<platform::fake::FakeWindow> popup;
};

TEST_F(PlacementTest, WorkAreaFallsBackToPrimaryThenNothing) {
  auto m = make_monitor(0, 0, 1920, 1080, 1.25);
  m.work_area = {0, 0, 1920, 1050};
  monitors.list = {m};
  // The point is off the only monitor, yet an area still comes back. Its height is the 1050 of the
  // work area and not the 1080 of the monitor.
  auto wa = work_area_for_point(5000, 5000);
  ASSERT_TRUE(wa);
  EXPECT_EQ(wa->height, 1050);
  EXPECT_EQ(wa->scale, 1.25);
  // An empty monitor list and a failing query end the same way, with no area, and the geometry
  // then works unclamped.
  monitors.list.clear();
  EXPECT_FALSE(work_area_for_point(10, 10));
  monitors.fail = true;
  EXPECT_FALSE(work_area_for_point(10, 10));
}

TEST_F(PlacementTest, SameScaleAndRightSizeOnlyMoves) {
  monitors.list = {make_monitor(0, 0, 1920, 1040)};
  ASSERT_TRUE(place_popup_near_cursor(*popup, 500, 300));
  // The first scale read picks the path by comparing the window with the target monitor. The size
  // is then read and found right, so set_size is left out.
  EXPECT_THAT(popup->calls,
              ElementsAre("scale_factor", "outer_size", "scale_factor", "set_position"));
  EXPECT_EQ(popup->position.x, 476);
  EXPECT_EQ(popup->position.y, 320);
}

TEST_F(PlacementTest, WrongSizeIsResizedThenMoved) {
  monitors.list = {make_monitor(0, 0, 1920, 600)};
  // One pixel too wide is enough to cause a resize.
  popup->size = {361, 480};
  ASSERT_TRUE(place_popup_near_cursor(*popup, 500, 300));
  EXPECT_THAT(popup->calls, ElementsAre("scale_factor", "outer_size", "scale_factor", "set_size",
                                        "set_position"));
  EXPECT_EQ(popup->size.width, 360u);
  // Same numbers as the "highest top" case: 600 - 480 - 8 = 112.
  EXPECT_EQ(popup->position.y, 112);
}

TEST_F(PlacementTest, MonitorOfAnotherScaleGetsPositionSizePosition) {
  monitors.list = {make_monitor(0, 0, 1920, 1080, 1.0), make_monitor(1920, 0, 2560, 1440, 1.5)};
  popup->scale = 1.0;
  ASSERT_TRUE(place_popup_near_cursor(*popup, 2100, 100));
  // The window is moved first so that it is on the new monitor before it gets that monitor's size,
  // and is then positioned again after the resize. The current size is not read on this path.
  EXPECT_THAT(popup->calls,
              ElementsAre("scale_factor", "set_position", "set_size", "set_position"));
  EXPECT_EQ(popup->size.width, 540u);
  EXPECT_EQ(popup->size.height, 720u);
  // Offsets use the target's scale of 1.5 and not the window's old 1.0: 24 becomes 36, and 20
  // becomes 30.
  EXPECT_EQ(popup->position.x, 2100 - 36);
  EXPECT_EQ(popup->position.y, 130);
}

TEST_F(PlacementTest, UnreadableScaleTakesTheSameScalePath) {
  monitors.list = {make_monitor(0, 0, 1920, 1040, 1.5)};
  popup->failures["scale_factor"] = "no scale";
  ASSERT_TRUE(place_popup_near_cursor(*popup, 500, 300));
  // With the scale unknown, the move, resize, move sequence is not used. The size still differs,
  // 360 x 480 against 540 x 720, so one set_size is needed.
  EXPECT_THAT(popup->calls, ElementsAre("scale_factor", "outer_size", "scale_factor", "set_size",
                                        "set_position"));
}

TEST_F(PlacementTest, FirstFailingOperationEndsThePlacement) {
  monitors.list = {make_monitor(0, 0, 1920, 1040)};
  popup->size = {10, 10};
  popup->failures["set_size"] = "window is gone";
  Status s = place_popup_near_cursor(*popup, 500, 300);
  EXPECT_EQ(s.error, "window is gone");
  // set_size is the last call, so no move is tried after the failure, and its error text reaches
  // the caller unchanged.
  EXPECT_EQ(popup->calls.back(), "set_size");
}

TEST_F(PlacementTest, PrepareAtCursorMakesAScaledSquare) {
  struct Case {
    double scale;
    std::uint32_t side;
    platform::PhysicalPosition at;
  };
  // 128 x 1.25 = 160; 128 x 1.1 = 140.8 is cut to 140 for the size, while
  // the position uses the unrounded half side (70.4).
  for (const Case& c : {Case{1.25, 160, {920, 420}}, Case{1.1, 140, {930, 430}}}) {
    monitors.list = {make_monitor(0, 0, 2400, 1350, c.scale)};
    monitors.cursor = {1000.2, 500.2};
    ASSERT_TRUE(prepare_popup_at_cursor(*popup));
    EXPECT_EQ(popup->size.width, c.side);
    EXPECT_EQ(popup->size.height, c.side);
    EXPECT_EQ(popup->position.x, c.at.x) << c.scale;
    EXPECT_EQ(popup->position.y, c.at.y) << c.scale;
  }
  // The cursor is stored as it was read, without rounding, so that a later expansion can start
  // from the same point.
  EXPECT_EQ(last_cursor_position()->x, 1000.2);
}

TEST_F(PlacementTest, ExpandBeforeAnyOpenUsesTheLiveCursorWithoutStoringIt) {
  monitors.list = {make_monitor(0, 0, 1920, 1040)};
  monitors.cursor = {500, 300};
  // The stored cursor has no reset here, so this check holds only when no test before it in the
  // same process has stored one.
  if (last_cursor_position()) GTEST_SKIP() << "an earlier test in this process opened the popup";
  ASSERT_TRUE(expand_popup_panel(*popup));
  EXPECT_EQ(popup->position.x, 476);
  EXPECT_EQ(popup->position.y, 320);
  EXPECT_FALSE(last_cursor_position());
}

}  // namespace
}  // namespace corvane::windows
