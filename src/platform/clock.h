#pragma once
// The process clock: monotonic time for windows and debounces, the wall clock
// for stored times, and sleeping. Tests install a scripted clock so retry
// ladders and windows run without real sleeps.

#include <chrono>

namespace corvane::platform {

using MonoTime = std::chrono::steady_clock::time_point;
using WallTime = std::chrono::system_clock::time_point;

struct Clock {
  virtual ~Clock() = default;
  virtual MonoTime monotonic_now() = 0;
  virtual WallTime wall_now() = 0;
  virtual void sleep_for(std::chrono::milliseconds d) = 0;
};

// The clock in force: the real one unless a test installed another.
Clock& clock();
// Installs `c` (nullptr restores the real clock). Not thread-safe: call it
// before the threads that read the clock start.
void set_clock(Clock* c);

// Whole seconds since 1970 of the wall clock; a clock before 1970 gives 0.
long long unix_seconds_now();
// Milliseconds since 1970 of the wall clock; a clock before 1970 gives 0.
long long unix_millis_now();

}  // namespace corvane::platform
