#pragma once
// Hops onto the GLib default main context (the UI thread, where GTK and
// WebKit live) from any thread.

#include <chrono>
#include <functional>
#include <optional>

namespace corvane::platform::gtk {

// Queues `fn` on the default main context; returns at once.
void post_to_main(std::function<void()> fn);

// True on the thread that owns the default main context.
bool on_main_thread();

// Runs `fn` on the main thread and waits for it at most `timeout`; answers
// false when it did not finish in time (it may still run later, so `fn` must
// own what it touches). Runs `fn` directly when called on the main thread.
bool run_on_main(std::function<void()> fn, std::chrono::milliseconds timeout);

}  // namespace corvane::platform::gtk
