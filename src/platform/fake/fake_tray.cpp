/*
 * Keeps the options and handler of a successful create, so a test can read them and deliver events
 * itself. A failed create leaves earlier ones in place.
 */
#include "platform/fake/fake_tray.h"

namespace corvane::platform::fake {

Result<TrayPlace> FakeTray::create(const TrayIconOptions& options, TrayHandler h) {
  if (fail_with) return fail(*fail_with);
  created = options;
  handler = std::move(h);
  return Result<TrayPlace>::ok(place);
}

Status FakeTray::set_tooltip(const std::string& tooltip) {
  if (!created) return Status::fail("no tray icon");
  created->tooltip = tooltip;
  return ok_status();
}

bool FakeTray::fire(const TrayEvent& event) {
  // The handler is empty until a create succeeds.
  if (!handler) return false;
  handler(event);
  return true;
}

}  // namespace corvane::platform::fake
