#pragma once
// One transfer per clipboard content and kind of read. A large entry can take
// longer to arrive than one read attempt waits; the next attempt then joins
// the transfer under way instead of starting another one beside it, and a
// read of contents that have not changed is answered from the last result.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "platform/gtk/clipboard_await.h"
#include "platform/gtk/main_thread.h"

namespace corvane::platform::gtk {

template <class T>
class SharedRead {
 public:
  // Waits at most `timeout` for the result of reading the contents that
  // carry `seq`; nothing when it has not arrived by then. Not for the main
  // thread, which cannot wait for itself.
  std::optional<T> read(std::uint32_t seq, std::chrono::milliseconds timeout,
                        const std::function<void(Answer<T>)>& start) {
    std::shared_ptr<Slot> slot;
    {
      std::lock_guard lock(m_);
      if (!current_ || current_->seq != seq) {
        current_ = std::make_shared<Slot>();
        current_->seq = seq;
        auto s = current_;
        post_to_main([start, s] {
          start([s](T value) {
            std::lock_guard l(s->m);
            if (!s->value) s->value = std::move(value);
            s->cv.notify_all();
          });
        });
      }
      slot = current_;
    }
    std::unique_lock lock(slot->m);
    slot->cv.wait_for(lock, timeout, [&] { return slot->value.has_value(); });
    return slot->value;
  }

 private:
  struct Slot {
    std::mutex m;
    std::condition_variable cv;
    std::uint32_t seq = 0;
    std::optional<T> value;
  };
  std::mutex m_;
  std::shared_ptr<Slot> current_;
};

}  // namespace corvane::platform::gtk
