#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

#include "clipboard/capture/watcher_memory.h"
#include "platform/fake/fake_clock.h"

namespace corvane::clipboard {
namespace {

using namespace std::chrono_literals;

TEST(StoreLastSequence, IgnoresZero) {
  store_last_sequence(12);
  EXPECT_EQ(last_seen_seq().get(), 12u);
  store_last_sequence(0);
  EXPECT_EQ(last_seen_seq().get(), 12u);
  store_last_sequence(0xFFFFFFFFu);
  EXPECT_EQ(last_seen_seq().get(), 0xFFFFFFFFu);
}

// First use must happen in a fresh process: the cells live as long as it does.
void expect_in_fresh_process(void (*check)()) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        check();
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

#define REQUIRE(cond) \
  if (!(cond)) {      \
    std::abort();     \
  }

TEST(WatcherMemory, StartsWithInitialValues) {
  expect_in_fresh_process([] {
    platform::fake::FakeClock clock;
    platform::set_clock(&clock);
    const auto first_use = clock.monotonic_now();
    REQUIRE(last_text_event_at().get() == first_use - 10s);
    clock.advance(5s);
    // Each instant is fixed when its own cell is first used.
    REQUIRE(last_image_event_at().get() == first_use + 5s - 10s);
    REQUIRE(last_seen_seq().get() == 0 && deleted_seq().get() == 0);
    REQUIRE(last_seen_text().get().empty() && written_text().get().empty());
    REQUIRE(last_seen_image_hash().get() == 0);
    REQUIRE(!written_image_hash().get() && !deleted_image_hash().get());
    REQUIRE(!file_name_run_started_at().get());
    REQUIRE(!paused_flag && !self_write_flag && !paste_in_progress);
    platform::set_clock(nullptr);
  });
}

// A clock that cannot go 10 s back: the instants start at the first use.
TEST(WatcherMemory, EventInstantsStartAtFirstUseNearTheClocksBeginning) {
  expect_in_fresh_process([] {
    struct EarlyClock final : platform::Clock {
      platform::MonoTime monotonic_now() override { return platform::MonoTime::min() + 3s; }
      platform::WallTime wall_now() override { return {}; }
      void sleep_for(std::chrono::milliseconds) override {}
    } clock;
    platform::set_clock(&clock);
    REQUIRE(last_text_event_at().get() == platform::MonoTime::min() + 3s);
    platform::set_clock(nullptr);
  });
}

}  // namespace
}  // namespace corvane::clipboard
