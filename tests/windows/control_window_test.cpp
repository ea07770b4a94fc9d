/*
 * Drives the control panel and the settings window against fake windows and monitors. A click goes
 * through toggle_control_window, which sizes, places and shows the panel or hides it again, while
 * fit_control_height stores a new height and resizes a panel that is open. That stored height
 * outlives a single test, so the fixture resets it. Sizes are logical and get multiplied by the
 * monitor scale, whereas positions are physical pixels.
 */
#include "windows/control_window.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "windows/windows_fixture.h"

namespace corvane::windows {
namespace {

using platform::fake::make_monitor;
using ::testing::ElementsAre;

class ControlTest : public testing::WindowsTest {
 protected:
  void SetUp() override {
    WindowsTest::SetUp();
    control = add_window("control");
    control->monitors = {make_monitor(0, 0, 1920, 1080)};
    fit_control_height(360);  // the start value, whatever earlier tests stored
  }

  // The click point matters only when the icon rectangle is empty, so most tests leave it at 0, 0.
  void click(platform::Rect icon, double x = 0, double y = 0) {
    toggle_control_window(app, icon, x, y);
  }

  std::shared_ptr<platform::fake::FakeWindow> control;
};

TEST_F(ControlTest, OpensAboveAnIconAtTheBottom) {
  click({1700, 1048, 24, 24});
  EXPECT_EQ(control->size.width, 280u);
  EXPECT_EQ(control->size.height, 360u);
  // The panel is centred on the icon: 1700 + 12 - 140 = 1572. Its top is 1048 - 360 - 8 = 680.
  EXPECT_EQ(control->position.x, 1572);
  EXPECT_EQ(control->position.y, 680);  // bottom edge 8 above the icon
  EXPECT_TRUE(control->visible);
  EXPECT_TRUE(control->focused);
  EXPECT_TRUE(control->always_on_top);
  EXPECT_THAT(event_names(), ElementsAre("control-open"));
}

TEST_F(ControlTest, OpensBelowAnIconAtTheTopAndASecondClickHides) {
  click({1700, 8, 24, 24});
  // Top edge 8, icon height 24 and a gap of 8 give 40.
  EXPECT_EQ(control->position.y, 40);
  click({1700, 8, 24, 24});
  EXPECT_FALSE(control->visible);
  // Hiding emits nothing, so the single event comes from the first click.
  EXPECT_THAT(event_names(), ElementsAre("control-open"));
}

TEST_F(ControlTest, AllZeroIconRectangleAnchorsAtTheClickPoint) {
  control->scale = 1.5;
  control->monitors = {make_monitor(0, 0, 2880, 1620, 1.5)};
  click({0, 0, 0, 99}, 1000, 1500);  // the height is not looked at
  // Anchor: a 24 x 24 square at the click. Size 420 x 540 physical.
  EXPECT_EQ(control->position.x, 1000 + 12 - 210);
  // The gap scales as well: 8 x 1.5 = 12 physical pixels.
  EXPECT_EQ(control->position.y, 1500 - 540 - 12);
}

TEST_F(ControlTest, ClampsToTheMonitorWithAFixedMargin) {
  control->scale = 2.0;
  control->monitors = {make_monitor(0, 0, 3840, 2160, 2.0)};
  click({3830, 2150, 10, 10});
  // Centring would give 3835 - 280 = 3555, which sticks out, so x is pulled back to 3272. The
  // margin stays 8 physical pixels at scale 2, unlike the gap to the icon, which becomes 16.
  EXPECT_EQ(control->position.x, 3840 - 560 - 8);
  click({3830, 2150, 10, 10});  // hide
  click({2, 100, 1, 1});        // below (100 < 320), near the left edge
  // Centring would give a negative x here, so the left margin applies.
  EXPECT_EQ(control->position.x, 8);
  EXPECT_EQ(control->position.y, 100 + 1 + 16);
}

TEST_F(ControlTest, MissingControlWindowIsReported) {
  platform::clear_windows();
  ::testing::internal::CaptureStderr();
  click({1700, 1048, 24, 24});
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "[corvane] control window missing\n");
  EXPECT_TRUE(app.emitted.empty());
}

TEST_F(ControlTest, FitStoresTheRoundedClampedHeight) {
  struct Case {
    double reported;
    unsigned long long stored;
  };
  // Fractions round up, so that 333.2 becomes 334, and the result is held within 200 to 720.
  for (Case c : {Case{150.2, 200}, Case{333.2, 334}, Case{900, 720}, Case{300.5, 301}}) {
    fit_control_height(c.reported);
    EXPECT_EQ(control_height_now(), c.stored) << c.reported;
  }
  // Values that are not finite are ignored, which leaves the 301 from the last case above in
  // place.
  for (double bad :
       {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
    fit_control_height(bad);
    EXPECT_EQ(control_height_now(), 301u);
  }
  // The panel was not opened in this test, so each report only changes the stored height and the
  // window is left alone.
  EXPECT_EQ(std::count(control->calls.begin(), control->calls.end(), "set_size"), 0);
}

TEST_F(ControlTest, HiddenPanelUsesTheStoredHeightAtTheNextShow) {
  fit_control_height(500);
  click({1700, 1048, 24, 24});
  EXPECT_EQ(control->size.height, 500u);
  EXPECT_EQ(control->position.y, 1048 - 500 - 8);
}

TEST_F(ControlTest, PanelAboveTheIconGrowsUpward) {
  click({1700, 1048, 24, 24});
  fit_control_height(400);
  EXPECT_EQ(control->size.height, 400u);
  // The bottom edge stays at 680 + 360 = 1040, which is also 640 + 400. Growing downward would
  // cover the icon.
  EXPECT_EQ(control->position.y, 680 - 40);  // bottom edge kept
}

TEST_F(ControlTest, PanelBelowTheIconKeepsItsTop) {
  click({1700, 8, 24, 24});
  fit_control_height(600);
  EXPECT_EQ(control->size.height, 600u);
  EXPECT_EQ(control->position.y, 40);
}

TEST_F(ControlTest, GrowthIsClampedToTheMonitor) {
  click({1700, 200, 24, 24});  // above the icon: y = 200 - 360 - 8 = -168, clamped to 8
  EXPECT_EQ(control->position.y, 8);
  fit_control_height(720);
  // Keeping the bottom edge at 368 would put the top at 368 - 720 = -352, so the clamp holds it at
  // 8.
  EXPECT_EQ(control->position.y, 8);
}

TEST_F(ControlTest, LessThanOneLogicalPixelCausesNoResize) {
  control->scale = 1.5;
  click({1700, 1048, 24, 24});
  control->size.height = 541;  // 360.67 logical
  // The log is cleared so that the set_size from opening the panel is not counted.
  control->calls.clear();
  fit_control_height(360.2);  // 361: a third of a pixel off
  EXPECT_EQ(std::count(control->calls.begin(), control->calls.end(), "set_size"), 0);
  // 362 - 360.67 is more than one logical pixel, so this report does resize.
  fit_control_height(362);
  EXPECT_EQ(std::count(control->calls.begin(), control->calls.end(), "set_size"), 1);
}

TEST_F(ControlTest, UnreadablePositionOnlyResizes) {
  click({1700, 1048, 24, 24});
  // Without the old position the new top cannot be worked out, so the height changes and the
  // window is not moved.
  control->failures["outer_position"] = "unknown";
  control->calls.clear();
  fit_control_height(450);
  EXPECT_EQ(control->size.height, 450u);
  EXPECT_EQ(std::count(control->calls.begin(), control->calls.end(), "set_position"), 0);
}

TEST_F(ControlTest, SettingsWindowHidesThePanelAndOpensCentred) {
  auto settings = add_window("settings");
  // The panel is opened first, so that the hiding below is a real change of state.
  click({1700, 1048, 24, 24});
  show_settings_window(app);
  EXPECT_FALSE(control->visible);
  EXPECT_EQ(settings->size.width, 390u);
  EXPECT_EQ(settings->size.height, 640u);
  // The size has to be set before centring, because the centred position depends on it.
  EXPECT_THAT(settings->calls, ElementsAre("set_size", "center", "show", "set_focus"));
  EXPECT_THAT(event_names(), ElementsAre("control-open", "settings-open"));
}

TEST_F(ControlTest, SettingsWithoutItsWindowEmitsNothing) {
  show_settings_window(app);
  EXPECT_TRUE(app.emitted.empty());
}

}  // namespace
}  // namespace corvane::windows
