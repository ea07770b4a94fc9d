/*
 * Checks the snapshot the island draws from: the newest clips with short previews, the total and
 * today's count, and two switches. Tests put rows into a real store, some through raw SQL to get
 * values add_clip would not write, then take a snapshot with the clock at kNow. Expired clips are
 * purged before the counting, so a snapshot also changes the store.
 */
#include <gtest/gtest.h>

#include <string>

#include "clipboard/capture/watcher_memory.h"
#include "notch/notch_fixture.h"
#include "notch/snapshot.h"

namespace corvane::notch::testing {
namespace {

using database::testing::kNow;

class SnapshotTest : public NotchTest {
 protected:
  // A failure is reported here and answered with an empty snapshot, so the calling test can go on.
  NotchSnapshot snapshot() {
    auto r = get_notch_snapshot(handle);
    EXPECT_TRUE(r) << r.error;
    return r ? *r : NotchSnapshot{};
  }
};

std::string repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

TEST_F(SnapshotTest, EmptyStore) {
  EXPECT_EQ(notch_snapshot_to_json(snapshot()),
            R"({"recents":[],"total":0,"today":0,"universalPaste":false,"paused":false})");
}

// The store cuts to 160 characters first and trimming follows, so a preview can end up shorter
// than the cut. Four leading blanks and 200 a's are cut to four blanks and 156 a's, leaving 156;
// 160 blanks before a word leave nothing.
TEST_F(SnapshotTest, PreviewsAreCutInTheStoreThenTrimmed) {
  struct Case {
    const char* name;
    std::string content;
    std::string category;
    std::string preview;
  };
  const std::string blanks = repeat(" ", 160);
  const Case cases[] = {
      {"leading blanks count toward the cut", "\n\t  " + repeat("a", 200), "text",
       repeat("a", 156)},
      {"only blanks within the cut", blanks + "words", "text", ""},
      {"two-byte characters", repeat("\xC3\xA9", 200), "text", repeat("\xC3\xA9", 160)},
      {"characters outside the BMP", repeat("\xF0\x9F\x98\x80", 161), "code",
       repeat("\xF0\x9F\x98\x80", 160)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Leaves the case's clip as the only one, so it is the one in recents[0].
    exec("DELETE FROM clips");
    add_clip(c.content, c.category);
    auto s = snapshot();
    ASSERT_EQ(s.recents.size(), 1u);
    EXPECT_EQ(s.recents[0].preview, c.preview);
  }
}

TEST_F(SnapshotTest, ImageClipsHaveEmptyPreviewsOnlyUnderTheImageCategory) {
  // 422 characters long, so the cut to 160 shows when the category is not exactly "image".
  const std::string url = "data:image/png;base64," + repeat("QUJD", 100);
  add_clip(url, "image", "2026-03-10 12:00:00", 1);
  add_clip(url, "Image", "2026-03-10 12:00:01");
  auto s = snapshot();
  ASSERT_EQ(s.recents.size(), 2u);
  EXPECT_EQ(s.recents[0].category, "Image");
  EXPECT_EQ(s.recents[0].preview, url.substr(0, 160));
  EXPECT_EQ(s.recents[1].category, "image");
  EXPECT_EQ(s.recents[1].preview, "");
  EXPECT_TRUE(s.recents[1].pinned);
}

TEST_F(SnapshotTest, NewestFourByCreationThenIdWithPositions) {
  const auto old_pinned = add_clip("old pinned", "text", "2026-03-09 08:00:00", 1);
  const auto a = add_clip("a", "text", "2026-03-10 10:00:00");
  const auto b = add_clip("b", "text", "2026-03-10 10:00:00");
  const auto c = add_clip("c", "text", "2026-03-10 09:00:00");
  const auto d = add_clip("d", "text", "2026-03-10 11:00:00");
  auto s = snapshot();
  ASSERT_EQ(s.recents.size(), 4u);
  // Newest first, and the larger id wins a tie: d at 11:00, b before a at 10:00, c at 09:00. The
  // pinned clip is fifth by age, and its pin does not lift it.
  const std::int64_t ids[] = {d, b, a, c};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(s.recents[i].id, ids[i]);
    EXPECT_EQ(s.recents[i].position, i + 1);
  }
  EXPECT_NE(s.recents[3].id, old_pinned);
  EXPECT_EQ(s.total, 5);
}

TEST_F(SnapshotTest, UnreadableRowsAreLeftOutAndPositionsCloseUp) {
  add_clip("oldest", "text", "2026-03-10 08:00:00");
  add_clip("older", "text", "2026-03-10 09:00:00");
  // Three rows that cannot be read as a clip: a blob as category, a word as pin, and text that is
  // not valid UTF-8.
  exec(
      "INSERT INTO clips (content, category, created_at) VALUES ('blob', X'0102', "
      "'2026-03-10 10:00:00')");
  exec(
      "INSERT INTO clips (content, category, created_at, pinned) VALUES ('p', 'text', "
      "'2026-03-10 11:00:00', 'yes')");
  exec(
      "INSERT INTO clips (content, category, created_at) VALUES (CAST(X'C328' AS TEXT), "
      "'text', '2026-03-10 11:30:00')");
  const auto newest = add_clip("newest", "text", "2026-03-10 12:00:00");
  auto s = snapshot();
  // The four newest rows are "newest" and the three unreadable ones. Those are dropped after the
  // limit was applied, so "older" and "oldest" do not move up.
  ASSERT_EQ(s.recents.size(), 1u);  // the query stopped at four rows
  EXPECT_EQ(s.recents[0].id, newest);
  EXPECT_EQ(s.recents[0].position, 1);
}

TEST_F(SnapshotTest, TotalsAfterThePurgeWithTodayInTheLocalZone) {
  add_clip("before local midnight", "text", "2026-03-10 14:59:59");
  add_clip("at local midnight", "text", "2026-03-10 15:00:00");
  add_clip("just now", "image", "2026-03-10 16:59:00");
  add_clip("expired", "text", "2026-03-10 16:00:00", 0, kNow);
  add_clip("zero timer", "text", "2026-03-10 16:00:00", 0, 0);
  add_clip("later", "text", "2026-03-10 16:00:00", 0, kNow + 1);
  auto s = snapshot();
  // Of six clips only the one expiring exactly at kNow is purged; a timer of 0 means none. Of the
  // five left, the clip from one second before local midnight (15:00 UTC) does not count as
  // today's.
  EXPECT_EQ(s.total, 5);
  EXPECT_EQ(s.today, 4);
  EXPECT_EQ(query_int("SELECT COUNT(*) FROM clips WHERE content = 'expired'"), 0);
  // This purge is silent, unlike the one made when timers are listed.
  EXPECT_EQ(clips_changed_count(), 0);
}

TEST_F(SnapshotTest, SwitchesFollowTheExactSettingAndThePauseFlag) {
  struct Case {
    const char* stored;
    bool on;
  };
  // Only the exact text "true" switches it on; case and trailing blanks matter.
  for (const Case& c :
       {Case{"true", true}, Case{"True", false}, Case{"true ", false}, Case{"1", false}}) {
    SCOPED_TRACE(c.stored);
    exec("INSERT OR REPLACE INTO settings (key, value) VALUES ('universal_paste', ?1)",
         {std::string_view(c.stored)});
    EXPECT_EQ(snapshot().universal_paste, c.on);
  }
  // The stored value says the opposite of the flag, which shows that the snapshot follows the
  // flag.
  exec("INSERT OR REPLACE INTO settings (key, value) VALUES ('clipboard_paused', 'false')");
  clipboard::paused_flag = true;
  EXPECT_TRUE(snapshot().paused);
}

TEST_F(SnapshotTest, RecordJsonKeepsFieldOrder) {
  NotchSnapshot s{{{7, "code", "say \"hi\"\n\xC3\xA9", true, 1}}, 3, 2, true, false};
  // Quotes and line breaks are escaped, while the two-byte character goes out as plain UTF-8.
  EXPECT_EQ(notch_snapshot_to_json(s),
            R"({"recents":[{"id":7,"category":"code","preview":"say \"hi\"\n)"
            "\xC3\xA9"
            R"(","pinned":true,"position":1}],"total":3,"today":2,"universalPaste":true,)"
            R"("paused":false})");
}

TEST_F(SnapshotTest, AStoreThatCannotBeListedRejectsWithItsText) {
  exec("DROP TABLE clips");
  auto r = get_notch_snapshot(handle);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error, "no such table: clips");
  // The lock must be free again after a failed listing, or the next command would be stuck.
  EXPECT_TRUE(handle->lock.try_lock());
  handle->lock.unlock();
}

}  // namespace
}  // namespace corvane::notch::testing
