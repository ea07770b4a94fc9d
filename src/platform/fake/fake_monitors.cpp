/*
 * Answers monitor queries from fields the test fills in, checking the failure switch before
 * anything else. Successful answers are copies, so later changes to the fields do not alter them.
 */
#include "platform/fake/fake_monitors.h"

namespace corvane::platform::fake {

Result<Point> FakeMonitors::cursor_position() {
  // The member `fail` hides the free function of that name, hence the qualified call.
  if (fail) return corvane::fail("cursor unavailable");
  return Result<Point>::ok(cursor);
}

Result<std::vector<Monitor>> FakeMonitors::monitors() {
  if (fail) return corvane::fail("monitors unavailable");
  return Result<std::vector<Monitor>>::ok(list);
}

Result<std::optional<Monitor>> FakeMonitors::primary_monitor() {
  if (fail) return corvane::fail("monitors unavailable");
  // No index, or one past the end, is a success without a monitor: index 2 in a list of two gives
  // nothing.
  if (!primary_index || *primary_index >= list.size())
    return Result<std::optional<Monitor>>::ok(std::nullopt);
  return Result<std::optional<Monitor>>::ok(list[*primary_index]);
}

Result<std::optional<Monitor>> FakeMonitors::monitor_from_point(Point p) {
  if (fail) return corvane::fail("monitors unavailable");
  // Only the list is scripted; choosing the monitor is left to monitor_containing.
  return Result<std::optional<Monitor>>::ok(monitor_containing(list, p));
}

Monitor make_monitor(std::int32_t x, std::int32_t y, std::uint32_t w, std::uint32_t h,
                     double scale) {
  Monitor m;
  m.rect = {x, y, w, h};
  m.work_area = m.rect;
  m.scale = scale;
  return m;
}

}  // namespace corvane::platform::fake
