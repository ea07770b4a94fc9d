#pragma once
// The application facility: what the program's own code asks of the desktop
// framework besides windows. The gtk backend serves the real program; tests
// install a recording double.

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "base/result.h"

namespace corvane::platform {

struct App {
  virtual ~App() = default;
  // Sends a named event with a JSON payload (an object or null) to every window.
  virtual void emit(std::string_view event, const nlohmann::ordered_json& payload) = 0;
  // Runs `fn` on the UI thread (at once when already there is not promised).
  virtual void post_to_ui(std::function<void()> fn) = 0;
  // Runs `fn` as a detached task on the async run time's worker threads.
  virtual void spawn(std::function<void()> fn) = 0;
  // Runs `fn` as a detached task once `delay` has passed. The real run time
  // waits on a timer that holds no worker; this default, for test doubles,
  // waits on the process clock inside a spawned task.
  virtual void spawn_after(std::chrono::milliseconds delay, std::function<void()> fn);
  // The application's version, for example "2.2.1".
  virtual std::string version() = 0;
  // Ends the process with `code` after the event loop unwinds.
  virtual void exit(int code) = 0;
  // Starts the program's executable again and ends this process.
  virtual void restart() = 0;
  // Sends a named event to one window only.
  virtual void emit_to(std::string_view window, std::string_view event,
                       const nlohmann::ordered_json& payload) {
    (void)window;
    emit(event, payload);
  }
  // The pages have just dropped much of what they held (a list reloaded):
  // asks the web engine to collect their garbage, and this process to hand
  // back its freed memory, once a run of such requests pauses. Any thread.
  virtual void collect_page_garbage_soon() {}
  // Opens an address in the system's default handler (never through a shell).
  virtual Status open_url(std::string_view url) {
    return Status::fail("cannot open " + std::string(url) + ": no handler");
  }
};

// The application in force; set by `run` (or a test) before any use.
App& app();
void set_app(App* a);

}  // namespace corvane::platform
