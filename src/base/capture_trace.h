#pragma once
// Marks along the road of one copy, for the capture benchmark. With
// CORVANE_TRACE_CAPTURE set in the environment, each mark prints one line to
// standard error:
//   corvane-capture <wall clock in ms since 1970, to the microsecond> <step>
// where <step> names what has just ended. Without it a mark costs one branch.

namespace corvane::platform {

bool capture_trace_on();
void capture_mark(const char* step);

}  // namespace corvane::platform
