/*
 * Hands functions to the thread of the GLib default main context, either without waiting or with a
 * wait for the end. The waiting form shares a small locked state between caller and queued
 * function, which decides whether a late function still runs.
 */
#include "platform/gtk/main_thread.h"

#include <glib.h>

#include <condition_variable>
#include <memory>
#include <mutex>

namespace corvane::platform::gtk {
namespace {

gboolean run_once(gpointer data) {
  std::unique_ptr<std::function<void()>> fn(static_cast<std::function<void()>*>(data));
  (*fn)();
  return G_SOURCE_REMOVE;
}

}  // namespace

void post_to_main(std::function<void()> fn) {
  // When the calling thread already owns the context, GLib runs the function before this returns.
  g_main_context_invoke_full(nullptr, G_PRIORITY_DEFAULT, run_once,
                             new std::function<void()>(std::move(fn)), nullptr);
}

bool on_main_thread() { return g_main_context_is_owner(g_main_context_default()); }

bool run_on_main(std::function<void()> fn, std::chrono::milliseconds timeout) {
  // Waiting here would block the very thread that has to run fn.
  if (on_main_thread()) {
    fn();
    return true;
  }
  enum class Stage { waiting, running, finished, cancelled };
  struct Call {
    std::mutex m;
    std::condition_variable cv;
    Stage stage = Stage::waiting;
  };
  // Shared, since after a timeout the queued function still reads the stage when the caller has
  // left.
  auto call = std::make_shared<Call>();
  post_to_main([fn = std::move(fn), call] {
    {
      std::lock_guard lock(call->m);
      if (call->stage == Stage::cancelled) return;
      call->stage = Stage::running;
    }
    fn();
    std::lock_guard lock(call->m);
    call->stage = Stage::finished;
    call->cv.notify_all();
  });
  std::unique_lock lock(call->m);
  if (call->cv.wait_for(lock, timeout, [&] { return call->stage == Stage::finished; })) return true;
  // Checked under the same lock that sets running, so fn is either cancelled or waited for, not
  // both.
  if (call->stage == Stage::waiting) {
    call->stage = Stage::cancelled;
    return false;
  }
  call->cv.wait(lock, [&] { return call->stage == Stage::finished; });
  return true;
}

}  // namespace corvane::platform::gtk
