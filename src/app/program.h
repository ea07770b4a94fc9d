#pragma once
// This program's hooks into the framework: the set-up step, the window-event
// handler and the command dispatcher.

#include "app/run.h"

namespace corvane::app {

Hooks program_hooks();

}  // namespace corvane::app
