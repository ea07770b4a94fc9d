#pragma once
// Turning computed window geometry into what the window operations take:
// halves rounded away from zero, saturated at the integer type's limits,
// and not-a-number sent as 0.

#include <cstdint>

namespace corvane::windows {

std::int32_t round_to_i32(double v);
std::uint32_t round_to_u32(double v);
// Cut toward zero instead of rounded.
std::uint32_t truncate_to_u32(double v);

}  // namespace corvane::windows
