#pragma once
// A clock whose sleeps take no time. In step mode each sleep waits until the
// test releases it, so a test can look at the world between two waits.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <vector>

#include "platform/clock.h"
#include "updates/support/recording_app.h"

namespace corvane::testing {

class ScriptedClock final : public platform::Clock {
 public:
  explicit ScriptedClock(bool step = false) : step_(step) { platform::set_clock(this); }
  ~ScriptedClock() override {
    stop();
    platform::set_clock(nullptr);
  }

  platform::MonoTime monotonic_now() override {
    std::lock_guard lock(m_);
    return mono_;
  }
  platform::WallTime wall_now() override { return std::chrono::system_clock::now(); }
  void sleep_for(std::chrono::milliseconds d) override {
    std::unique_lock lock(m_);
    sleeps_.push_back(d);
    if (on_sleep) on_sleep();
    cv_.notify_all();
    const std::size_t n = sleeps_.size();
    cv_.wait(lock, [&] { return !step_ || released_ >= n || stopped_; });
    if (stopped_ && released_ < n) throw StopTask{};
    mono_ += d;
  }

  // Called (under the clock's lock) at the start of every sleep.
  std::function<void()> on_sleep;

  // Waits until the n-th sleep has begun; false after 30 s.
  bool wait_for_sleep(std::size_t n) {
    std::unique_lock lock(m_);
    return cv_.wait_for(lock, std::chrono::seconds(30), [&] { return sleeps_.size() >= n; });
  }
  void release_one() {
    std::lock_guard lock(m_);
    ++released_;
    cv_.notify_all();
  }
  void stop() {
    std::lock_guard lock(m_);
    stopped_ = true;
    cv_.notify_all();
  }
  std::vector<std::chrono::milliseconds> sleeps() {
    std::lock_guard lock(m_);
    return sleeps_;
  }

 private:
  bool step_;
  std::mutex m_;
  std::condition_variable cv_;
  std::vector<std::chrono::milliseconds> sleeps_;
  std::size_t released_ = 0;
  bool stopped_ = false;
  platform::MonoTime mono_{};
};

}  // namespace corvane::testing
