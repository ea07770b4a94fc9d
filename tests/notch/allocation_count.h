#pragma once
// Counts the bytes this test program allocates with `new` while a count is
// running (on any thread).

#include <cstddef>

namespace corvane::testing {

void start_allocation_count();
// The bytes allocated since the count started; stops it.
std::size_t stop_allocation_count();

}  // namespace corvane::testing
