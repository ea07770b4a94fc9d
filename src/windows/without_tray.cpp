/*
 * Keeps one process-wide flag, raised by the first call in a session without a tray icon and read
 * when the dashboard is asked to close.
 */
#include "windows/without_tray.h"

#include <atomic>

#include "platform/framework/fatal.h"
#include "windows/tray_events.h"

namespace corvane::windows {
namespace {

std::atomic<bool> no_notification_area{false};

}  // namespace

void run_without_notification_area() {
  // exchange returns the earlier value, so a second call neither opens the dashboard nor tells the
  // user again.
  if (no_notification_area.exchange(true)) return;
  open_dashboard();
  platform::tell_user("No notification area was found",
                      "Corvane has no tray icon in this session, so its control panel cannot be "
                      "opened. Copying, the shortcuts and the popup work as usual. Closing the "
                      "dashboard ends Corvane in this session.");
}

bool dashboard_close_ends_program() { return no_notification_area.load(); }

}  // namespace corvane::windows
