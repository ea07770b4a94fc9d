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
  g_main_context_invoke_full(nullptr, G_PRIORITY_DEFAULT, run_once,
                             new std::function<void()>(std::move(fn)), nullptr);
}

bool on_main_thread() { return g_main_context_is_owner(g_main_context_default()); }

bool run_on_main(std::function<void()> fn, std::chrono::milliseconds timeout) {
  if (on_main_thread()) {
    fn();
    return true;
  }
  struct Done {
    std::mutex m;
    std::condition_variable cv;
    bool finished = false;
  };
  auto done = std::make_shared<Done>();
  post_to_main([fn = std::move(fn), done] {
    fn();
    std::lock_guard lock(done->m);
    done->finished = true;
    done->cv.notify_all();
  });
  std::unique_lock lock(done->m);
  return done->cv.wait_for(lock, timeout, [&] { return done->finished; });
}

}  // namespace corvane::platform::gtk
