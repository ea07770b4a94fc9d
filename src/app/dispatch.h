#pragma once
// The program's command handler: finds the command by name and runs its
// binding on the UI thread or as a task on the async run time.

#include "platform/framework/commands.h"

namespace corvane::app {

// False (and the call untouched) for a name outside the command table.
bool dispatch_command(platform::CommandCall& call);

}  // namespace corvane::app
