/*
 * Holds the one application pointer that app() hands out, and gives spawn_after its default.
 */
#include "platform/app.h"

#include <cstdio>
#include <cstdlib>

#include "base/log.h"
#include "platform/clock.h"

namespace corvane::platform {
namespace {
// Not owned: set_app only stores the pointer, so the application must outlive its use.
App* current = nullptr;
}

App& app() {
  if (!current) {
    log_line("no application installed");
    std::abort();
  }
  return *current;
}

void set_app(App* a) { current = a; }

void App::spawn_after(std::chrono::milliseconds delay, std::function<void()> fn) {
  spawn([delay, fn = std::move(fn)] {
    clock().sleep_for(delay);
    fn();
  });
}

}  // namespace corvane::platform
