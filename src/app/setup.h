#pragma once
// Start-up: capture as soon as the display is open, the rest of the
// set-up step once the windows exist.

#include <filesystem>
#include <functional>

#include "base/result.h"
#include "database/db_handle.h"
#include "platform/app.h"
#include "platform/tray.h"

namespace corvane::app {

// What the set-up step calls that belongs to other parts of the program.
struct SetupHooks {
  std::function<void(platform::App&, const database::DbHandle&)> register_shortcuts;
  std::function<void(platform::App&)> start_update_task;
  platform::TrayHandler tray_handler;
  // Brings the dashboard up when a later start on the same data folder asks.
  std::function<void()> show_dashboard;
  // Runs when the session has no notification area to show the icon in.
  std::function<void()> no_notification_area;
};

// The application-data folder, created when missing; stops start-up when it
// cannot be resolved or created.
std::filesystem::path app_data_folder();

// Before any window exists: holds the data folder for this process, or, when
// another program holds it, asks that one to show its dashboard and ends
// this process (code 0 once it answered, 1 with a message when it did not).
void claim_or_hand_over();

// Data folder, store and capture: puts capture into the running state and
// starts the watcher thread. Runs as soon as the display is open, before the
// pages exist, so the first copy is never waiting for them. Stops the
// process on a fatal condition.
void start_capture(platform::App& app);

// After the windows exist: shortcuts, update task and tray icon (and the
// capture start when it did not run before). Stops the process on a fatal
// condition; answers the tray icon's error. An icon that can be shown
// nowhere is no error: the program runs on without it.
Status setup_app(platform::App& app, const SetupHooks& hooks);

}  // namespace corvane::app
