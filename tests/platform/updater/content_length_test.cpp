/*
 * Checks which length texts parse_content_length turns into a number and which give no value.
 */
#include "platform/updater/content_length.h"

#include <gtest/gtest.h>

namespace corvane::platform::updater {
namespace {

TEST(ContentLength, AnnouncedTotal) {
  // The largest 64-bit value, 18446744073709551615, still parses; one more must give no value
  // instead of wrapping round to 0.
  struct Case {
    const char* raw;
    std::optional<std::uint64_t> want;
  } cases[] = {
      {"100", 100},
      {"+100", 100},
      {"0", 0},
      {"12a", {}},
      {"-5", {}},
      {"", {}},
      {"+", {}},
      {"++1", {}},
      {"1 2", {}},
      {"1\x7f", {}},
      {"18446744073709551615", UINT64_MAX},
      {"18446744073709551616", {}},
      {"0x10", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_content_length(c.raw), c.want) << c.raw;
}

}  // namespace
}  // namespace corvane::platform::updater
