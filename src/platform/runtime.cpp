#include "platform/runtime.h"

#include <algorithm>
#include <asio/post.hpp>
#include <asio/thread_pool.hpp>
#include <thread>

namespace corvane::platform {

void spawn_task(std::function<void()> task) {
  // Leaked on purpose: joining at exit would wait for tasks that never end.
  static auto* pool = new asio::thread_pool(std::max(4u, std::thread::hardware_concurrency()));
  asio::post(*pool, std::move(task));
}

}  // namespace corvane::platform
