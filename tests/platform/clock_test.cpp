/*
 * Checks Unix time in seconds and milliseconds against a replaceable clock set to chosen moments.
 */
#include <gtest/gtest.h>

#include "platform/clock.h"

namespace corvane::platform {
namespace {

struct FixedWall final : Clock {
  WallTime at;
  MonoTime monotonic_now() override { return {}; }
  WallTime wall_now() override { return at; }
  void sleep_for(std::chrono::milliseconds) override {}
};

TEST(UnixTime, BeforeEpochCountsAsZero) {
  FixedWall c;
  set_clock(&c);
  c.at = WallTime{} - std::chrono::seconds(5);
  EXPECT_EQ(unix_seconds_now(), 0);
  EXPECT_EQ(unix_millis_now(), 0);
  c.at = WallTime{} + std::chrono::milliseconds(1'700'000'000'999);
  // The 999 milliseconds are cut off, not rounded up.
  EXPECT_EQ(unix_seconds_now(), 1'700'000'000);
  EXPECT_EQ(unix_millis_now(), 1'700'000'000'999);
  // The installed clock is a local, so it is removed before it goes away.
  set_clock(nullptr);
}

}  // namespace
}  // namespace corvane::platform
