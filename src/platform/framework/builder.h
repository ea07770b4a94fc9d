#pragma once
// What a program hands the framework besides its configuration: plugins in
// registration order, the set-up step, window-event handlers and the
// handler of the program's own commands.

#include <functional>
#include <string>
#include <vector>

#include "base/result.h"
#include "platform/framework/commands.h"
#include "platform/window.h"

namespace corvane::platform {

struct Plugin {
  std::string name;
  // Runs in every page's top frame before the page's own scripts; may be empty.
  std::string page_script;
};

struct AppBuilder {
  std::vector<Plugin> plugins;
  // Runs once on the main thread before the display is opened and any window
  // exists, with only the folders facility installed; it may end the process
  // (a later start that hands over to the program already running).
  std::function<void()> before_windows;
  // Runs once on the main thread (the UI thread from then on) right after
  // `before_windows`, before the toolkit is initialised and any page or
  // window exists: what must not wait for them. The application handle and
  // the clipboard are installed. May be empty.
  std::function<void()> early_start;
  // Runs once on the UI thread after the windows exist; an error stops start-up.
  std::function<Status()> setup;
  std::vector<WindowEventHandler> window_event_handlers;
  CommandHandler command_handler;
};

}  // namespace corvane::platform
