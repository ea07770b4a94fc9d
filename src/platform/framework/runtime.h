#pragma once
// The async run time: a pool of worker threads for async commands and
// background tasks, started on first use and never stopped.

#include <chrono>
#include <functional>

namespace corvane::platform {

// How many worker threads the pool has.
unsigned worker_count();

// Runs `task` on a worker thread; returns at once.
void spawn_task(std::function<void()> task);

// Runs `task` on a worker thread once `delay` has passed on the monotonic
// clock. The wait is a timer: it holds no worker.
void spawn_task_after(std::chrono::milliseconds delay, std::function<void()> task);

}  // namespace corvane::platform
