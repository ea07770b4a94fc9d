#pragma once
// What closing each window means, and the popup watchdog on focus loss.

#include "platform/window.h"

namespace corvane::windows {

// The application-wide window-event handler (install with
// platform::add_window_event_handler). The dashboard and settings only hide,
// the popup runs its close, and closing the control panel ends the program
// with exit code 0; so does closing the dashboard in a session without a
// notification area (without_tray.h). Uses the application in force, platform::app().
void handle_window_event(platform::Window& window, platform::WindowEvent& event);

}  // namespace corvane::windows
