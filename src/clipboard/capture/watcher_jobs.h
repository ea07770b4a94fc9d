#pragma once
// Work that must read the clipboard on behalf of a command (a delete records
// what the clipboard holds, a resume takes a baseline) runs on the watcher
// thread, between its polls and in the order it was posted, so the UI thread
// never waits on a slow clipboard owner and the effects of commands follow
// the order in which they were called.

#include <functional>

namespace corvane::clipboard {

// Queues `job` for the watcher thread and wakes it. Before the watcher loop
// has started (or in a program without one) the job runs at once on the
// calling thread.
void post_watcher_job(std::function<void()> job);

// Runs every queued job in order (the watcher thread). Answers whether any ran.
bool run_watcher_jobs();

// From now on jobs are queued for the watcher thread (called at set-up,
// before that thread starts, and by the watcher loop).
void become_watcher_job_runner();
// Back to running jobs at once (tests).
void stop_watcher_job_runner();

}  // namespace corvane::clipboard
