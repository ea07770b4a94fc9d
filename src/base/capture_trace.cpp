/*
 * Prints timed marks for captures when an environment variable is present.
 */
#include "base/capture_trace.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "base/log.h"

namespace corvane::platform {

bool capture_trace_on() {
  // Read once, at the first call; later changes to the environment have no effect.
  static const bool on = std::getenv("CORVANE_TRACE_CAPTURE") != nullptr;
  return on;
}

void capture_mark(const char* step) {
  if (!capture_trace_on()) return;
  using namespace std::chrono;
  const auto us = duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
  char line[256];
  // 1234005 microseconds print as "1234.005"; a step too long for the buffer is cut.
  std::snprintf(line, sizeof line, "corvane-capture %lld.%03lld %s",
                static_cast<long long>(us / 1000), static_cast<long long>(us % 1000), step);
  log_exact(line);
}

}  // namespace corvane::platform
