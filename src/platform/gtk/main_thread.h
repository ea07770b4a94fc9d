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

// Runs `fn` on the main thread, waiting at most `timeout` for it to start;
// answers false when it had not started by then, and it then never runs
// (a keystroke or clipboard write that timed out must not land later, out of
// order). One that has started is waited for to its end. Runs `fn` directly
// when called on the main thread.
bool run_on_main(std::function<void()> fn, std::chrono::milliseconds timeout);

}  // namespace corvane::platform::gtk
