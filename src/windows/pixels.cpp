/*
 * Rounds or truncates first and saturates second, so the final cast sees only whole numbers inside
 * the integer's range.
 */
#include "windows/pixels.h"

#include <cmath>
#include <limits>

namespace corvane::windows {
namespace {

template <class Int>
Int saturate(double v) {
  // Not-a-number fails both comparisons below and would reach the cast, which is undefined for it.
  if (std::isnan(v)) return 0;
  if (v <= double(std::numeric_limits<Int>::min())) return std::numeric_limits<Int>::min();
  if (v >= double(std::numeric_limits<Int>::max())) return std::numeric_limits<Int>::max();
  return static_cast<Int>(v);
}

}  // namespace

std::int32_t round_to_i32(double v) { return saturate<std::int32_t>(std::round(v)); }
std::uint32_t round_to_u32(double v) { return saturate<std::uint32_t>(std::round(v)); }
std::uint32_t truncate_to_u32(double v) { return saturate<std::uint32_t>(std::trunc(v)); }

}  // namespace corvane::windows
