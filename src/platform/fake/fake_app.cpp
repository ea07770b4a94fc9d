/*
 * Records what the code under test asks of the application, with one mutex guarding the lists and
 * queues. Callbacks run only after the mutex is released, so they can call back into the fake.
 */
#include "platform/fake/fake_app.h"

namespace corvane::platform::fake {

void FakeApp::emit(std::string_view event, const nlohmann::ordered_json& payload) {
  std::lock_guard lock(m);
  emitted.push_back({"", std::string(event), payload});
}

void FakeApp::emit_to(std::string_view window, std::string_view event,
                      const nlohmann::ordered_json& payload) {
  std::lock_guard lock(m);
  emitted.push_back({std::string(window), std::string(event), payload});
}

void FakeApp::post_to_ui(std::function<void()> fn) {
  std::lock_guard lock(m);
  posted.push_back(std::move(fn));
}

// The inner block ends the lock before the task runs; a task that emits would otherwise lock the
// same mutex twice. Queued tasks stay in `spawned`, which run_posted() does not touch.
void FakeApp::spawn(std::function<void()> fn) {
  {
    std::lock_guard lock(m);
    if (queue_spawned) {
      spawned.push_back(std::move(fn));
      return;
    }
  }
  fn();
}

std::string FakeApp::version() { return app_version; }

void FakeApp::exit(int code) {
  std::lock_guard lock(m);
  exit_code = code;
}

void FakeApp::restart() {
  std::lock_guard lock(m);
  ++restarts;
}

Status FakeApp::open_url(std::string_view url) {
  std::lock_guard lock(m);
  opened_urls.emplace_back(url);
  return open_url_result;
}

// Each pass swaps out the whole queue. If the first of two tasks posts a third, the batches are 2,
// 1 and then 0, which ends the loop. A task that always posts itself again keeps this from
// returning.
void FakeApp::run_posted() {
  while (true) {
    std::vector<std::function<void()>> batch;
    {
      std::lock_guard lock(m);
      batch.swap(posted);
    }
    if (batch.empty()) return;
    for (auto& fn : batch) fn();
  }
}

std::vector<Emitted> FakeApp::events_named(std::string_view event) {
  std::lock_guard lock(m);
  std::vector<Emitted> out;
  for (auto& e : emitted)
    if (e.event == event) out.push_back(e);
  return out;
}

}  // namespace corvane::platform::fake
