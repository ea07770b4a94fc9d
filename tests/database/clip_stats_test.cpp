/*
 * Checks that the clip statistics count "today" by the local calendar while dates are stored in
 * UTC. The time zone is set before the base fixture starts and given back after it ends, so the
 * store never runs outside it.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "database/clip_queries.h"
#include "store_fixture.h"

namespace corvane::database::testing {
namespace {

// Five hours behind UTC, no daylight saving: at kNow (17:00 UTC) it is noon on
// 2026-03-10 locally, and local midnight was 05:00 UTC.
constexpr const char* kZone = "<-05>5";

class ClipStatsTest : public StoreTest {
 protected:
  void SetUp() override {
    zone_.emplace(kZone);
    StoreTest::SetUp();
    open_store();
  }
  void TearDown() override {
    StoreTest::TearDown();
    zone_.reset();
  }

 private:
  std::optional<ScopedTimeZone> zone_;
};

TEST_F(ClipStatsTest, TodayFollowsTheLocalCalendarDate) {
  add_clip("22:00 local yesterday, UTC today", "text", "2026-03-10 03:00:00");
  add_clip("23:59 local yesterday, UTC today", "text", "2026-03-10 04:59:00");
  add_clip("00:00 local today", "text", "2026-03-10 05:00:00");
  add_clip("20:00 local today, UTC tomorrow", "text", "2026-03-11 01:00:00");
  add_clip("two days ago", "text", "2026-03-08 12:00:00");
  add_clip("no date", "text");
  exec("UPDATE clips SET created_at = NULL WHERE content = 'no date'");
  add_clip("expired, not counted", "text", "2026-03-10 06:00:00", 0, kNow);

  // Six clips remain, and only those of 05:00 UTC on the 10th and 01:00 UTC on the 11th fall on
  // the local 10th. The undated clip counts in the total alone.
  EXPECT_EQ(db_get_clip_stats(db), (ClipStats{6, 2}));
  EXPECT_EQ(query_int("SELECT COUNT(*) FROM clips"), 6);
}

TEST_F(ClipStatsTest, NewClipOfNowCountsAsToday) {
  exec("INSERT INTO clips (content) VALUES ('just copied')");
  // The column's default follows the fixture's clock, not the machine's.
  EXPECT_EQ(query_text("SELECT created_at FROM clips"), "2026-03-10 17:00:00");
  EXPECT_EQ(db_get_clip_stats(db), (ClipStats{1, 1}));
}

}  // namespace
}  // namespace corvane::database::testing
