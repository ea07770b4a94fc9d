#pragma once
// A recording application for tests: emits, exits and opened addresses are
// kept; posted work queues until run_posted(); spawned tasks run at once
// unless `queue_spawned` is set.

#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/app.h"

namespace corvane::platform::fake {

struct Emitted {
  std::string window;  // empty when sent to every window
  std::string event;
  nlohmann::ordered_json payload;
};

struct FakeApp final : App {
  std::mutex m;
  std::vector<Emitted> emitted;
  std::vector<std::function<void()>> posted;
  std::vector<std::function<void()>> spawned;
  std::vector<std::string> opened_urls;
  std::optional<int> exit_code;
  int restarts = 0;
  std::atomic<int> garbage_requests = 0;  // collect_page_garbage_soon calls
  bool queue_spawned = false;
  std::string app_version = "2.2.1";
  Status open_url_result = ok_status();

  void emit(std::string_view event, const nlohmann::ordered_json& payload) override;
  void emit_to(std::string_view window, std::string_view event,
               const nlohmann::ordered_json& payload) override;
  void post_to_ui(std::function<void()> fn) override;
  void spawn(std::function<void()> fn) override;
  std::string version() override;
  void exit(int code) override;
  void restart() override;
  Status open_url(std::string_view url) override;
  void collect_page_garbage_soon() override { ++garbage_requests; }

  // Runs queued UI work, including work it queues, until none is left.
  void run_posted();
  // Events sent so far under `event`.
  std::vector<Emitted> events_named(std::string_view event);
};

}  // namespace corvane::platform::fake
