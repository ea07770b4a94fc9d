#pragma once
// Process entry and the application run.

#include "platform/framework/builder.h"

namespace corvane::app {

// The program's five hooks.
struct Hooks {
  std::function<Status()> setup;
  platform::WindowEventHandler window_event;
  platform::CommandHandler command;
  // Before any window exists (a later start hands over here); may be empty.
  std::function<void()> before_windows;
  // Right after `before_windows`, before the toolkit and the pages start
  // (capture starts here); may be empty.
  std::function<void()> early_start;
};

// The builder `run` hands the framework: plugins in registration order
// (opener, global shortcuts, updater, process) and the hooks.
platform::AppBuilder make_builder(Hooks hooks);

// Builds the configuration, creates the windows and runs the event loop;
// does not return.
[[noreturn]] void run(Hooks hooks);

// The process entry: keeps the arguments for the framework, then runs.
[[noreturn]] void process_main(int argc, char** argv);

}  // namespace corvane::app
