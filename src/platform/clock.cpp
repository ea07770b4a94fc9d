/*
 * Serves time and sleep from the standard library through a replaceable pointer. The Unix times
 * are read through that same pointer, so an installed test clock drives them too.
 */
#include "platform/clock.h"

#include <thread>

namespace corvane::platform {
namespace {

struct RealClock final : Clock {
  MonoTime monotonic_now() override { return std::chrono::steady_clock::now(); }
  WallTime wall_now() override { return std::chrono::system_clock::now(); }
  void sleep_for(std::chrono::milliseconds d) override { std::this_thread::sleep_for(d); }
};

RealClock real_clock;
Clock* current_clock = &real_clock;

template <class Unit>
long long since_epoch() {
  // The cast drops the fraction: 1,999 ms counts as 1 second.
  auto n = std::chrono::duration_cast<Unit>(clock().wall_now().time_since_epoch()).count();
  return n < 0 ? 0 : static_cast<long long>(n);
}

}  // namespace

Clock& clock() { return *current_clock; }
// The clock is not owned and must outlive its time in force.
void set_clock(Clock* c) { current_clock = c ? c : &real_clock; }

long long unix_seconds_now() { return since_epoch<std::chrono::seconds>(); }
long long unix_millis_now() { return since_epoch<std::chrono::milliseconds>(); }

}  // namespace corvane::platform
