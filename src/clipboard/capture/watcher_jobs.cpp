/*
 * Passes closures from the posting threads to one runner through a locked queue, or runs them on
 * the spot while no runner has started.
 */
#include "clipboard/capture/watcher_jobs.h"

#include <atomic>
#include <deque>
#include <mutex>

#include "platform/clipboard.h"

namespace corvane::clipboard {
namespace {

std::mutex jobs_lock;
std::deque<std::function<void()>> jobs;
std::atomic<bool> runner_started = false;

}  // namespace

void post_watcher_job(std::function<void()> job) {
  if (!runner_started.load()) {
    job();
    return;
  }
  {
    std::lock_guard lock(jobs_lock);
    jobs.push_back(std::move(job));
  }
  // Ends the watcher's wait, which can otherwise last 30 s.
  platform::clipboard().wake();
}

bool run_watcher_jobs() {
  bool ran = false;
  for (;;) {
    std::function<void()> job;
    {
      // Held only to take one job out, so a running job may post another without deadlock.
      std::lock_guard lock(jobs_lock);
      if (jobs.empty()) return ran;
      job = std::move(jobs.front());
      jobs.pop_front();
    }
    job();
    ran = true;
  }
}

void become_watcher_job_runner() { runner_started = true; }

void stop_watcher_job_runner() {
  runner_started = false;
  run_watcher_jobs();
}

}  // namespace corvane::clipboard
