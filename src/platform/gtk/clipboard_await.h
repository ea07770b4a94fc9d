#pragma once
// Waits for an asynchronous GTK request that must start on the main thread.
// From another thread the request is posted there and the caller blocks; on
// the main thread the loop is iterated until the answer comes. Either way the
// wait ends after `timeout`, and a late answer is dropped.

#include <glib.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "platform/gtk/main_thread.h"

namespace corvane::platform::gtk {

template <class T>
using Answer = std::function<void(T)>;

template <class T>
std::optional<T> await_on_main(std::chrono::milliseconds timeout,
                               std::function<void(Answer<T>)> start) {
  struct Slot {
    std::mutex m;
    std::condition_variable cv;
    std::optional<T> value;
  };
  auto slot = std::make_shared<Slot>();
  Answer<T> answer = [slot](T v) {
    std::lock_guard lock(slot->m);
    if (!slot->value) slot->value = std::move(v);
    slot->cv.notify_all();
  };
  if (!on_main_thread()) {
    post_to_main([start = std::move(start), answer] { start(answer); });
    std::unique_lock lock(slot->m);
    slot->cv.wait_for(lock, timeout, [&] { return slot->value.has_value(); });
    return std::move(slot->value);
  }
  start(answer);
  auto deadline = std::chrono::steady_clock::now() + timeout;
  auto ready = [&] {
    std::lock_guard lock(slot->m);
    return slot->value.has_value();
  };
  while (!ready() && std::chrono::steady_clock::now() < deadline) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    // Wakes the blocking iteration at the deadline.
    guint wake = g_timeout_add(
        static_cast<guint>(left.count()) + 1, [](gpointer) -> gboolean { return G_SOURCE_REMOVE; },
        nullptr);
    g_main_context_iteration(nullptr, TRUE);
    if (GSource* s = g_main_context_find_source_by_id(nullptr, wake)) g_source_destroy(s);
  }
  std::lock_guard lock(slot->m);
  return std::move(slot->value);
}

}  // namespace corvane::platform::gtk
