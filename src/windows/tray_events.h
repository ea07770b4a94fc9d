#pragma once
// Clicks on the notification-area icon: a left or right click toggles the
// control panel at the icon, a left double click opens the dashboard.

#include "platform/app.h"
#include "platform/tray.h"

namespace corvane::windows {

void handle_tray_event(platform::App& app, const platform::TrayEvent& event);

// Hides the control panel, shows and focuses the dashboard.
void open_dashboard();

}  // namespace corvane::windows
