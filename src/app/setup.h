#pragma once
// The set-up step: runs once on the UI thread after the windows exist.

#include <functional>

#include "database/db_handle.h"
#include "platform/app.h"
#include "platform/result.h"
#include "platform/tray.h"

namespace corvane::app {

// What the set-up step calls that belongs to other parts of the program.
struct SetupHooks {
  std::function<void(platform::App&, const database::DbHandle&)> register_shortcuts;
  std::function<void(platform::App&)> start_update_task;
  platform::TrayHandler tray_handler;
};

// Data folder, store, capture, watcher, shortcuts, update task and tray icon.
// Stops the process on a fatal condition; answers the tray icon's error.
Status setup_app(platform::App& app, const SetupHooks& hooks);

}  // namespace corvane::app
