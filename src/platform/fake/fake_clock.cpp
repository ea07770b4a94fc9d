/*
 * Holds a monotonic and a wall instant under one mutex. Sleeping and advancing move both, while
 * only sleeping is recorded, so a test can tell the waits of the code under test from its own time
 * steps.
 */
#include "platform/fake/fake_clock.h"

namespace corvane::platform::fake {

FakeClock::FakeClock()
    : mono_(MonoTime{} + std::chrono::hours(1000)),
      wall_(WallTime{} + std::chrono::seconds(1'700'000'000)) {}

MonoTime FakeClock::monotonic_now() {
  std::lock_guard lock(m_);
  return mono_;
}

WallTime FakeClock::wall_now() {
  std::lock_guard lock(m_);
  return wall_;
}

void FakeClock::sleep_for(std::chrono::milliseconds d) {
  std::lock_guard lock(m_);
  sleeps_.push_back(d);
  mono_ += d;
  wall_ += d;
}

void FakeClock::advance(std::chrono::nanoseconds d) {
  std::lock_guard lock(m_);
  mono_ += d;
  // The wall clock's tick may be coarser than a nanosecond, so the cast is explicit and drops any
  // remainder.
  wall_ += std::chrono::duration_cast<WallTime::duration>(d);
}

// Only the wall time jumps, forward or back; monotonic intervals are unaffected.
void FakeClock::set_wall(WallTime t) {
  std::lock_guard lock(m_);
  wall_ = t;
}

std::vector<std::chrono::milliseconds> FakeClock::sleeps() {
  std::lock_guard lock(m_);
  return sleeps_;
}

// Sleeps of 10, 20 and 40 ms give 70 ms.
std::chrono::milliseconds FakeClock::slept() {
  std::lock_guard lock(m_);
  std::chrono::milliseconds sum{0};
  for (auto s : sleeps_) sum += s;
  return sum;
}

void FakeClock::clear_sleeps() {
  std::lock_guard lock(m_);
  sleeps_.clear();
}

}  // namespace corvane::platform::fake
