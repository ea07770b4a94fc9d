#pragma once
// A scripted clock for tests: time moves only when the test advances it or
// when code under test sleeps, and every sleep is recorded instead of taken.

#include <chrono>
#include <mutex>
#include <vector>

#include "platform/clock.h"

namespace corvane::platform::fake {

struct FakeClock final : Clock {
  // Starts at an arbitrary monotonic instant far from the epoch (so instants
  // before it are representable) and at 2023-11-14 22:13:20 UTC on the wall.
  FakeClock();

  MonoTime monotonic_now() override;
  WallTime wall_now() override;
  // Advances both clocks by `d` and records it; returns at once.
  void sleep_for(std::chrono::milliseconds d) override;

  // Moves both clocks forward without recording a sleep.
  void advance(std::chrono::nanoseconds d);
  void set_wall(WallTime t);

  // The sleeps taken so far, in order, and their sum.
  std::vector<std::chrono::milliseconds> sleeps();
  std::chrono::milliseconds slept();
  void clear_sleeps();

 private:
  std::mutex m_;
  MonoTime mono_;
  WallTime wall_;
  std::vector<std::chrono::milliseconds> sleeps_;
};

}  // namespace corvane::platform::fake
