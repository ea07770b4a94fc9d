#include "platform/framework/runtime.h"

#include <algorithm>
#include <asio/post.hpp>
#include <asio/steady_timer.hpp>
#include <asio/thread_pool.hpp>
#include <memory>
#include <thread>

namespace corvane::platform {
namespace {

asio::thread_pool& pool() {
  // Leaked on purpose: joining at exit would wait for tasks that never end.
  static auto* p = new asio::thread_pool(worker_count());
  return *p;
}

}  // namespace

unsigned worker_count() { return std::max(4u, std::thread::hardware_concurrency()); }

void spawn_task(std::function<void()> task) { asio::post(pool(), std::move(task)); }

void spawn_task_after(std::chrono::milliseconds delay, std::function<void()> task) {
  auto timer = std::make_shared<asio::steady_timer>(pool().get_executor(), delay);
  timer->async_wait([timer, task = std::move(task)](const std::error_code&) { task(); });
}

}  // namespace corvane::platform
