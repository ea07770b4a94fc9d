#pragma once
// A recording application double: keeps every emitted event, runs spawned
// tasks on threads it joins at the end, and counts restarts.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/app.h"

namespace corvane::testing {

struct Event {
  std::string name;
  nlohmann::ordered_json payload;
};

// Thrown by a test clock to end a task that would otherwise run for ever.
struct StopTask {};

class RecordingApp final : public platform::App {
 public:
  explicit RecordingApp(std::string version = "2.2.1") : version_(std::move(version)) {}
  ~RecordingApp() override { join(); }

  void emit(std::string_view event, const nlohmann::ordered_json& payload) override {
    std::lock_guard lock(m_);
    events_.push_back({std::string(event), payload});
    cv_.notify_all();
  }
  void post_to_ui(std::function<void()> fn) override { fn(); }
  void spawn(std::function<void()> fn) override {
    std::lock_guard lock(m_);
    threads_.emplace_back([fn = std::move(fn)] {
      try {
        fn();
      } catch (const StopTask&) {
      }
    });
  }
  std::string version() override { return version_; }
  void exit(int) override {}
  void restart() override {
    std::lock_guard lock(m_);
    ++restarts_;
    cv_.notify_all();
  }

  std::vector<Event> events() {
    std::lock_guard lock(m_);
    return events_;
  }
  std::vector<Event> events_named(std::string_view name) {
    std::vector<Event> out;
    for (auto& e : events())
      if (e.name == name) out.push_back(e);
    return out;
  }
  int restarts() {
    std::lock_guard lock(m_);
    return restarts_;
  }
  // Joins every task, also those that the joined ones spawned meanwhile.
  void join() {
    for (;;) {
      std::vector<std::thread> threads;
      {
        std::lock_guard lock(m_);
        threads.swap(threads_);
      }
      if (threads.empty()) return;
      for (auto& t : threads) t.join();
    }
  }

 private:
  std::string version_;
  std::mutex m_;
  std::condition_variable cv_;
  std::vector<Event> events_;
  std::vector<std::thread> threads_;
  int restarts_ = 0;
};

}  // namespace corvane::testing
