#pragma once
// Short-lived helper threads (popup re-send, popup watchdog) and the paste
// worker are started through here, so tests can run them inline under a
// scripted clock instead of racing real threads.

#include <functional>

namespace corvane::platform {

using ThreadStarter = std::function<bool(std::function<void()>)>;

// Starts `fn` on a new detached thread; false when no thread could be made.
bool start_detached(std::function<void()> fn);

// Names the calling thread as tools show it (top, gdb, /proc), cut to the
// system's 15 characters.
void name_this_thread(const char* name);

// Replaces how threads are started (nullptr: real detached threads again).
void set_thread_starter(ThreadStarter starter);

}  // namespace corvane::platform
