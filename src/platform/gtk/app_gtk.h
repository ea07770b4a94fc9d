#pragma once
// The application on GTK: the main loop on the process's main thread is the
// UI thread. run_app builds the windows from the context, runs the set-up
// step and then the loop; the process ends with the exit request's code.

#include "platform/framework/builder.h"
#include "platform/framework/context.h"

namespace corvane::platform::gtk {

// The process's arguments, for GTK, automation and restart.
void set_process_args(int argc, char** argv);

// Answers only when the application cannot start (no display); a set-up
// error ends the process with "Failed to setup app: <error>".
Status run_app(AppBuilder builder, AppContext context);

}  // namespace corvane::platform::gtk
