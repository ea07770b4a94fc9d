#pragma once
// The async run time: a pool of worker threads for async commands and
// background tasks, started on first use and never stopped.

#include <functional>

namespace corvane::platform {

// Runs `task` on a worker thread; returns at once.
void spawn_task(std::function<void()> task);

}  // namespace corvane::platform
