#pragma once
// Where the popup goes: a 360 x 480 logical panel just below and left of the
// cursor, shrunk on small screens, flipped above or left when it would run
// off the monitor, and kept inside the work area with a margin. Everything
// is in physical pixels of the virtual screen.

#include <cstdint>
#include <optional>
#include <vector>

#include "base/result.h"
#include "platform/monitors.h"
#include "platform/window.h"

namespace corvane::windows {

struct WorkArea {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
  double scale = 1.0;
};

// The panel's rectangle in physical pixels.
using PanelGeometry = platform::Rect;

// The monitor of `list` (not empty) nearest to `p`: one that holds the point
// beats one whose edge it touches; ties keep the earlier monitor.
const platform::Monitor& nearest_monitor(const std::vector<platform::Monitor>& list,
                                         platform::Point p);

// The work area and scale of the monitor nearest to the point, else of the
// primary monitor, else none.
std::optional<WorkArea> work_area_for_point(double x, double y);

// The panel for the cursor (cx, cy) inside `wa`; without a work area the
// panel is 360 x 480 at scale 1 and is not clamped.
PanelGeometry popup_panel_geometry(const std::optional<WorkArea>& wa, double cx, double cy);

// Moves and sizes `window` as the popup panel for the cursor (cx, cy).
// Fails with the error of the first window operation that fails.
Status place_popup_near_cursor(platform::Window& window, double cx, double cy);

// Commands on the calling window.
Status expand_popup_panel(platform::Window& window);
Status prepare_popup_at_cursor(platform::Window& window);

}  // namespace corvane::windows
