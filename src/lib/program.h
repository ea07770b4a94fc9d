#pragma once
// This program's hooks into the framework: the set-up step, the window-event
// handler and the command dispatcher.

#include "lib/run.h"

namespace corvane::lib {

Hooks program_hooks();

}  // namespace corvane::lib
