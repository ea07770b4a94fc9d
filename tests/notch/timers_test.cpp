/*
 * Checks the list of running clip timers: at most eight, soonest first, each with its clip's
 * position among all clips by age. Listing first purges expired clips and emits "clips-changed" if
 * any went, so tests look at the list, the store and the recorded events. Expiry times are set
 * relative to kNow, where the fake clock stands unless a test moves it.
 */
#include <gtest/gtest.h>

#include <string>

#include "notch/notch_fixture.h"
#include "notch/timers.h"

namespace corvane::notch::testing {
namespace {

using database::testing::kNow;

class TimersTest : public NotchTest {
 protected:
  // Passes `app` along because the purge announces itself through it. A failure is reported and
  // answered with an empty list.
  std::vector<NotchTimer> timers() {
    auto r = get_notch_timers(app, handle);
    EXPECT_TRUE(r) << r.error;
    return r ? *r : std::vector<NotchTimer>{};
  }
};

TEST_F(TimersTest, NoTimersAnswerAnEmptyListAndNoEvent) {
  add_clip("no timer");
  EXPECT_EQ(notch_timers_to_json(timers()), "[]");
  EXPECT_EQ(clips_changed_count(), 0);
}

TEST_F(TimersTest, ThePurgeIsAnnouncedOnlyWhenItRemovedAClip) {
  const auto gone = add_clip("gone", "text", "2026-03-10 12:00:00", 0, kNow);
  const auto running = add_clip("running", "text", "2026-03-10 12:00:01", 0, kNow + 60);
  auto first = timers();
  // A timer that ends exactly now has run out, so "gone" is removed and announced once.
  EXPECT_EQ(clips_changed_count(), 1);
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0].id, running);
  EXPECT_EQ(query_int("SELECT COUNT(*) FROM clips WHERE id = " + std::to_string(gone)), 0);

  // Nothing is left to purge, so the count of events stays at one.
  timers();
  EXPECT_EQ(clips_changed_count(), 1);
}

TEST_F(TimersTest, TheEightSoonestWithPositionsAmongAllClips) {
  // Ten clips with timers, inserted so newer clips expire later, plus two
  // newer clips without timers.
  for (int i = 0; i < 10; ++i) {
    // Expiry falls as i grows: t9 ends first, at kNow + 91, and t0 last, at kNow + 100. Every
    // other clip is pinned, which must not affect order or position.
    add_clip("t" + std::to_string(i), "text", "2026-03-10 10:00:0" + std::to_string(i), i % 2,
             kNow + 100 - i);
  }
  add_clip("newer", "text", "2026-03-10 11:00:00");
  add_clip("same second, larger id", "text", "2026-03-10 11:00:00");
  auto list = timers();
  ASSERT_EQ(list.size(), 8u);
  for (int k = 0; k < 8; ++k) {
    SCOPED_TRACE(k);
    const int i = 9 - k;  // the clip that runs out soonest is the newest timer
    EXPECT_EQ(list[k].preview, "t" + std::to_string(i));
    EXPECT_EQ(list[k].expires_at, kNow + 100 - i);
    // Two clips without timers are newer, then come the newer timers, then the clip itself: t9 is
    // at 2 + 0 + 1 = 3 and t2 at 2 + 7 + 1 = 10. t1 and t0 fall outside the eight.
    EXPECT_EQ(list[k].position, 2 + (9 - i) + 1);
  }
}

TEST_F(TimersTest, PreviewsAndCategories) {
  const std::string url = "data:image/png;base64,iVBORw0KGgo=";
  add_clip(url, "image", "2026-03-10 12:00:00", 0, kNow + 10);
  add_clip(url, "mine", "2026-03-10 12:00:01", 0, kNow + 20);
  add_clip(std::string(160, ' ') + "words", "text", "2026-03-10 12:00:02", 0, kNow + 30);
  std::string e_acute;
  for (int i = 0; i < 200; ++i) e_acute += "\xC3\xA9";
  add_clip(e_acute, "text", "2026-03-10 12:00:03", 0, kNow + 40);
  auto list = timers();
  ASSERT_EQ(list.size(), 4u);
  // The list follows expiry, here also the order of insertion. Only the "image" category blanks
  // the preview; under "mine" the short address stays whole.
  EXPECT_EQ(list[0].preview, "");
  EXPECT_EQ(list[1].preview, url);
  EXPECT_EQ(list[2].preview, "");
  // 160 characters of two bytes each.
  EXPECT_EQ(list[3].preview.size(), 320u);
}

TEST_F(TimersTest, BoundsOfThePurgeAndTheListing) {
  add_clip("at now", "text", "2026-03-10 12:00:00", 0, kNow);
  add_clip("zero", "text", "2026-03-10 12:00:01", 0, 0);
  add_clip("negative", "text", "2026-03-10 12:00:02", 0, -5);
  const auto next = add_clip("next second", "text", "2026-03-10 12:00:03", 0, kNow + 1);
  auto list = timers();
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].id, next);
  // Only "at now" was purged. Timers of zero or below count as no timer: those clips stay in the
  // store but are not listed.
  EXPECT_EQ(query_int("SELECT COUNT(*) FROM clips"), 3);
}

TEST_F(TimersTest, RowsOfOtherKindsAreLeftOut) {
  // Adding 0.5 makes the expiry a real number, which is not accepted as a timer.
  exec(
      "INSERT INTO clips (content, category, created_at, expires_at) VALUES ('real', 'text', "
      "'2026-03-10 12:00:00', ?1 + 0.5)",
      {kNow + 5});
  exec(
      "INSERT INTO clips (content, category, created_at, expires_at) VALUES ('blob', X'01', "
      "'2026-03-10 12:00:01', ?1)",
      {kNow + 6});
  const auto fine = add_clip("fine", "text", "2026-03-10 12:00:02", 0, kNow + 7);
  auto list = timers();
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].id, fine);
  EXPECT_EQ(list[0].position, 1);
}

TEST_F(TimersTest, AWallClockBefore1970ListsEveryPositiveTimer) {
  add_clip("far past", "text", "2026-03-10 12:00:00", 0, 1);
  // The clock now stands before the clip's expiry of 1, so the clip is listed rather than purged.
  set_now(-100);
  auto list = timers();
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].expires_at, 1);
  EXPECT_EQ(clips_changed_count(), 0);
}

TEST_F(TimersTest, AStoreThatCannotBeListedRejectsWithItsText) {
  exec("DROP TABLE clips");
  auto r = get_notch_timers(app, handle);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error, "no such table: clips");
  // A failed call must not announce a change.
  EXPECT_EQ(clips_changed_count(), 0);
}

TEST_F(TimersTest, RecordJsonKeepsFieldOrder) {
  NotchTimer t{3, "link", "x", kNow + 9, 12};
  // kNow is 1773162000, so nine seconds later ends in 009.
  EXPECT_EQ(notch_timer_to_json(t),
            R"({"id":3,"category":"link","preview":"x","expiresAt":1773162009,"position":12})");
  EXPECT_EQ(notch_timers_to_json({t, t}),
            "[" + notch_timer_to_json(t) + "," + notch_timer_to_json(t) + "]");
}

}  // namespace
}  // namespace corvane::notch::testing
