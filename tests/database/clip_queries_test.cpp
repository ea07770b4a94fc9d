/*
 * Runs the clip list, content, statistics and revision queries against a real SQLite file and
 * compares what they answer with what the tests stored. The fixture opens the store before each
 * test; rows then go in through add_clip or raw SQL and come back through the queries. Time comes
 * from the fixture's clock, which stands at kNow until a test moves it, so an expiry can be set
 * exactly at, before or after the present second. Listing also deletes clips that have run out, so
 * a test that counts rows after a list counts what that list left behind.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <malloc.h>

#include <algorithm>
#include <functional>
#include <map>
#include <vector>

#include "database/clip_queries.h"
#include "database/clip_updates.h"
#include "database/open.h"
#include "store_fixture.h"

namespace corvane::database::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class ClipQueriesTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    open_store();
  }

  // A failed query is recorded as a test failure and answered with an empty list. Tests that index
  // the result therefore assert its size first.
  std::vector<ClipRow> list() {
    auto rows = db_get_clips(db);
    EXPECT_TRUE(rows) << rows.error;
    return rows ? *rows : std::vector<ClipRow>{};
  }

  // Keeps the order of the list, so a test can compare positions by id alone.
  std::vector<std::int64_t> listed_ids() {
    std::vector<std::int64_t> ids;
    for (const auto& r : list()) ids.push_back(r.id);
    return ids;
  }

  // One stored clip and the text the list should show for it, which differs from the content when
  // the list sends a marker instead.
  struct ListedCase {
    std::string content, category, listed;
  };

  // Stores the cases newest first and checks that the list shows each as
  // `listed` while its content stays whole.
  void expect_listed_as(const std::vector<ListedCase>& cases) {
    std::vector<std::int64_t> ids;
    // The day counts down from 28, so case i is also row i of the list: case 0 gets 2026-03-28,
    // case 6 gets 2026-03-22. This holds for up to 19 cases; the next day would be 9, written with
    // one digit, and times compare as text.
    for (std::size_t i = 0; i < cases.size(); ++i) {
      ids.push_back(add_clip(cases[i].content, cases[i].category,
                             "2026-03-" + std::to_string(28 - i) + " 10:00:00"));
    }
    auto rows = list();
    // The size must be asserted before the loop, which indexes rows by case number. A failed
    // assertion leaves this helper only, not the calling test.
    ASSERT_EQ(rows.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
      EXPECT_EQ(rows[i].content, cases[i].listed) << "case " << i;
      EXPECT_EQ(rows[i].category, cases[i].category) << "case " << i;
      // Asks for the clip by its id, since the list may hold only a marker. This shows that
      // shortening happens in the answer and not in the stored row.
      auto full = db_get_clip_content(db, ids[i]);
      ASSERT_TRUE(full) << full.error;
      EXPECT_EQ(*full, cases[i].content) << "case " << i;
    }
  }

  // `n` clips one second apart, oldest first, in one transaction.
  void add_many(int n, std::int64_t pinned) {
    // Without the transaction each insert would commit on its own, which is slow for the thousands
    // of rows the limit tests need.
    exec("BEGIN");
    for (int i = 0; i < n; ++i) {
      // SQLite formats the time, so it has the same shape as stored dates. With n = 2001 the last
      // clip lies 98,000 seconds before kNow, more than a day in the past, which lets a test add a
      // clip that is newer than all of these.
      std::string at =
          *query_text("SELECT datetime(" + std::to_string(kNow - 100'000 + i) + ", 'unixepoch')");
      add_clip("clip " + std::to_string(i), "text", at, pinned);
    }
    exec("COMMIT");
  }
};

TEST_F(ClipQueriesTest, EmptyStoreListsNothing) {
  EXPECT_THAT(list(), IsEmpty());
  EXPECT_EQ(db_get_clip_stats(db), (ClipStats{0, 0}));
}

// Insertion order differs from date order on purpose. Going by ids alone, the unpinned clips would
// list as oldest, newest; only sorting by date within each pin group gives the expected order.
TEST_F(ClipQueriesTest, PinnedFirstThenNewest) {
  auto old_pinned = add_clip("a", "text", "2026-01-01 00:00:00", 1);
  auto newest = add_clip("b", "text", "2026-03-01 00:00:00", 0);
  auto oldest = add_clip("c", "text", "2025-12-01 00:00:00", 0);
  auto new_pinned = add_clip("d", "text", "2026-02-01 00:00:00", 1);
  EXPECT_THAT(listed_ids(), ElementsAre(new_pinned, old_pinned, newest, oldest));
}

// Times have whole seconds: clips copied within one second still list in the
// order they were copied, whatever their category, saved mark or timer.
TEST_F(ClipQueriesTest, ClipsOfTheSameSecondListNewestFirst) {
  // With one shared time the id is the only thing left to decide the order inside a pin group. The
  // clips get rising ids in the order they are added, so the expected list is 7, 3 for the pinned
  // ones and then 6, 5, 4, 2, 1.
  const char* at = "2026-03-10 12:00:00";
  auto saved_text = add_clip("saved text", "text", at);
  exec("UPDATE clips SET saved = 1 WHERE id = ?1", {saved_text});
  auto code = add_clip("code", "code", at);
  auto pinned_old = add_clip("pinned old", "link", at, 1);
  auto timed = add_clip("timed", "text", at, 0, kNow + 600);
  auto saved_code = add_clip("saved code", "code", at);
  exec("UPDATE clips SET saved = 1 WHERE id = ?1", {saved_code});
  auto plain = add_clip("plain", "text", at);
  auto pinned_new = add_clip("pinned new", "code", at, 1);
  EXPECT_THAT(listed_ids(),
              ElementsAre(pinned_new, pinned_old, plain, saved_code, timed, code, saved_text));

  // The category list must break ties the same way, here 7, 5, 2, or clips would change places
  // when the user filters.
  auto codes = db_get_clips_by_category(db, "code");
  ASSERT_TRUE(codes) << codes.error;
  std::vector<std::int64_t> code_ids;
  for (const auto& r : *codes) code_ids.push_back(r.id);
  EXPECT_THAT(code_ids, ElementsAre(pinned_new, saved_code, code));
}

TEST_F(ClipQueriesTest, ListStopsAt2000WithOldestUnpinnedLeftOut) {
  // One clip more than the limit: "clip 0" to "clip 2000" are stored, and "clip 0" is the one that
  // does not fit.
  add_many(2001, 0);
  auto rows = list();
  ASSERT_EQ(rows.size(), 2000u);
  EXPECT_EQ(rows.front().content, "clip 2000");
  EXPECT_EQ(rows.back().content, "clip 1");
}

TEST_F(ClipQueriesTest, PinnedClipsCountTowardsTheLimit) {
  add_many(2001, 1);
  // Newer than every pinned clip, yet it must not appear: pinned clips sort first and already fill
  // all 2000 places. "clip 0" is left out as well, although it is pinned.
  add_clip("unpinned newest", "text", "2026-03-10 16:00:00", 0);
  auto rows = list();
  ASSERT_EQ(rows.size(), 2000u);
  EXPECT_EQ(rows.front().content, "clip 2000");
  EXPECT_EQ(rows.back().content, "clip 1");
}

// The marker carries the size of the content in bytes, and only the exact category "image" brings
// it about. Content that merely looks like a marker, or an image stored under "Image", lists
// unchanged.
TEST_F(ClipQueriesTest, ImageClipsListAsMarkerWithByteCount) {
  const std::string png =
      "data:image/"
      "png;base64,"
      "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR4nGNgYPgPAAEDAQAIicLsAAAAAElFTkSuQmC"
      "C";
  const std::string wide =
      "data:\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80";  // "data:" and é € 😀: 14 bytes, 8 characters
  // The second case tells bytes from characters: 5 + 2 + 3 + 4 = 14 bytes in 8 characters. The
  // third shows that empty content still gets a marker, with a count of 0.
  const std::vector<ListedCase> cases = {
      {png, "image", "__corvane_image__:" + std::to_string(png.size())},
      {wide, "image", "__corvane_image__:14"},
      {"", "image", "__corvane_image__:0"},
      {"__corvane_image__:99", "text", "__corvane_image__:99"},
      {png, "Image", png},
  };
  expect_listed_as(cases);
}

// Two units are at work here. Whether a text is shortened depends on its bytes, with 65536 still
// listed whole, while the preview is cut after 16384 characters, so it never ends inside a
// multi-byte character.
TEST_F(ClipQueriesTest, LongTextsListAsPreviewWithByteCount) {
  auto repeat = [](std::string_view unit, std::size_t n) {
    std::string s;
    for (std::size_t i = 0; i < n; ++i) s += unit;
    return s;
  };
  // Builds the expected answer: the size of the whole text, not of the preview, and then the
  // preview itself.
  auto marker = [](std::size_t bytes, const std::string& preview) {
    return "__corvane_text__:" + std::to_string(bytes) + ":" + preview;
  };
  const std::string at_limit(65536, 'a');
  const std::string one_over = "b" + at_limit;
  // Only 40,000 characters, fewer than 65536, but 80,000 bytes. It is shortened, which proves that
  // the limit counts bytes.
  const std::string accents = repeat("\xC3\xA9", 40'000);          // é: 80,000 bytes
  const std::string faces = repeat("\xF0\x9F\x98\x80", 20'000);    // 😀: 80,000 bytes
  // The single leading byte shifts each later character off a multiple of three. The preview is 1
  // + 3 * 16383 = 49,150 bytes long, which a cut at a fixed byte count would miss.
  const std::string mixed = "x" + repeat("\xE2\x82\xAC", 30'000);  // x then €
  // The long image gets the image marker and no preview: 22 bytes of prefix plus 65536 make 65558.
  // The last text looks like a preview marker but is short, so it passes through as it is.
  const std::vector<ListedCase> cases = {
      {at_limit, "text", at_limit},
      {one_over, "text", marker(65537, one_over.substr(0, 16384))},
      {accents, "code", marker(80000, accents.substr(0, 2 * 16384))},
      {faces, "space-42", marker(80000, faces.substr(0, 4 * 16384))},
      {mixed, "text", marker(90001, mixed.substr(0, 1 + 3 * 16383))},
      {"data:image/png;base64," + at_limit, "image", "__corvane_image__:65558"},
      {"__corvane_text__:5:hello", "text", "__corvane_text__:5:hello"},
  };
  expect_listed_as(cases);
  // The list of one category shortens texts in the same way as the full list.
  auto in_space = db_get_clips_by_category(db, "space-42");
  ASSERT_TRUE(in_space) << in_space.error;
  ASSERT_EQ(in_space->size(), 1u);
  EXPECT_EQ(in_space->front().content, cases[3].listed);
}

TEST_F(ClipQueriesTest, LongTextWithBrokenStartIsLeftOut) {
  // Only the previewed start is read, so a fault further on stays unseen.
  std::string broken_start = "ok" + std::string(70'000, 'a');
  // The byte 0xFF cannot occur in UTF-8. At index 1 it lies inside the preview, so this row cannot
  // be shown.
  broken_start[1] = '\xFF';
  // Here the same byte sits at offset 70,000, far behind the 16384 characters that are previewed.
  std::string broken_end = std::string(70'000, 'a') + "\xFF";
  // The cast stores the bytes as TEXT without checking that they are valid UTF-8, which is how
  // such a row can exist at all.
  exec(
      "INSERT INTO clips (content, category, created_at) VALUES (CAST(?1 AS TEXT), 'text', "
      "'2026-03-01 10:00:00')",
      {std::string_view(broken_start)});
  exec(
      "INSERT INTO clips (content, category, created_at) VALUES (CAST(?1 AS TEXT), 'text', "
      "'2026-03-02 10:00:00')",
      {std::string_view(broken_end)});
  auto rows = list();
  ASSERT_EQ(rows.size(), 1u);
  // The count of 70001 includes the broken last byte, because the size is taken from the whole
  // content.
  EXPECT_EQ(rows[0].content, "__corvane_text__:70001:" + std::string(16384, 'a'));
}

TEST_F(ClipQueriesTest, RecategorisedImageListsItsFullContent) {
  const std::string url = "data:image/png;base64,AAAA";
  auto id = add_clip(url, "image");
  // The category decides about the marker, not the content: once the clip leaves "image", its data
  // URL lists like any other short text.
  ASSERT_TRUE(db_update_clip_category(db, id, "space-42"));
  ASSERT_EQ(list().size(), 1u);
  EXPECT_EQ(list().front().content, url);
}

TEST_F(ClipQueriesTest, UnreadableRowsAreLeftOutAndOthersStillList) {
  auto good_old = add_clip("good old", "text", "2026-03-01 10:00:00");
  // Stored with a date first and then set to NULL by an update, so that the missing date is the
  // only thing wrong with this row.
  add_clip("no date", "text", "2026-03-05 10:00:00");
  exec("UPDATE clips SET created_at = NULL WHERE content = 'no date'");
  // Each statement spoils one column: content that is not UTF-8, content and category as blobs, a
  // text pin, a fractional saved mark, a text expiry and a numeric date. SQLite's column types are
  // only preferences, so it stores all of these values as given. A single bad row must not make
  // the whole list fail.
  const char* broken[] = {
      "INSERT INTO clips (content, category, created_at) VALUES (CAST(x'FF' AS TEXT), 'text', "
      "'2026-03-06 10:00:00')",
      "INSERT INTO clips (content, category, created_at) VALUES (x'41', 'text', '2026-03-06 "
      "10:00:01')",
      "INSERT INTO clips (content, category, created_at) VALUES ('blob category', x'74', "
      "'2026-03-06 10:00:02')",
      "INSERT INTO clips (content, pinned, created_at) VALUES ('text pin', 'x', '2026-03-06 "
      "10:00:03')",
      "INSERT INTO clips (content, saved, created_at) VALUES ('real saved', 0.5, '2026-03-06 "
      "10:00:04')",
      "INSERT INTO clips (content, expires_at, created_at) VALUES ('text expiry', 'soon', "
      "'2026-03-06 10:00:05')",
      "INSERT INTO clips (content, created_at) VALUES ('numeric date', 20260306)",
  };
  for (const char* sql : broken) exec(sql);
  auto good_new = add_clip("good new", "text", "2026-03-09 10:00:00", 0, kNow + 600);

  auto rows = list();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0],
            (ClipRow{"good new", "text", "2026-03-09 10:00:00", good_new, 0, 0, kNow + 600}));
  EXPECT_EQ(rows[1],
            (ClipRow{"good old", "text", "2026-03-01 10:00:00", good_old, 0, 0, std::nullopt}));
  // The rows that name no category get the default "text" and would match this filter, so the
  // category list has to leave out unreadable rows by itself.
  auto in_category = db_get_clips_by_category(db, "text");
  ASSERT_TRUE(in_category);
  EXPECT_EQ(in_category->size(), 2u);
}

TEST_F(ClipQueriesTest, PurgeRemovesOnlyPositiveExpiriesUpToNow) {
  struct Case {
    std::optional<std::int64_t> expires_at;
    bool kept;
  };
  // A clip goes when its expiry is above 0 and not later than now. That makes kNow itself and 1
  // run out, while kNow + 1, 0, -5 and NULL stay, which leaves four clips.
  const Case cases[] = {{kNow, false}, {kNow - 3600, false}, {kNow + 1, true}, {0, true},
                        {-5, true},    {std::nullopt, true}, {1, false}};
  std::vector<std::int64_t> kept;
  for (const auto& c : cases) {
    auto id = add_clip("timed", "text", "2026-03-10 12:00:00", 0, c.expires_at);
    if (c.kept) kept.push_back(id);
  }
  // The list answers newest first and kept was filled oldest first, so both are sorted before they
  // are compared.
  std::sort(kept.begin(), kept.end());
  // No purge is called here: listing alone has to remove the clips that have run out.
  auto ids = listed_ids();
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ(ids, kept);

  // One second later the clip that expires at now + 1 goes too.
  clock.unix_ms += 1000;
  // The answer is the number of clips removed. It is 1 because the list above had already taken
  // the three others.
  EXPECT_EQ(db_purge_expired(db), 1);
  EXPECT_EQ(list().size(), kept.size() - 1);
}

TEST_F(ClipQueriesTest, CategoryListPurgesAndFilters) {
  add_clip("https://a.example", "link", "2026-03-01 10:00:00");
  add_clip("#ff0000", "color", "2026-03-02 10:00:00");
  // Expires exactly now, so it must be missing from the answer and also from the table.
  add_clip("https://b.example", "link", "2026-03-03 10:00:00", 0, kNow);
  auto pinned_link = add_clip("https://c.example", "link", "2025-03-03 10:00:00", 1);
  auto rows = db_get_clips_by_category(db, "link");
  ASSERT_TRUE(rows) << rows.error;
  ASSERT_EQ(rows->size(), 2u);
  EXPECT_EQ((*rows)[0].id, pinned_link);
  EXPECT_EQ((*rows)[1].content, "https://a.example");
  // Three of the four clips remain: the color, which the filter hides but does not delete, and the
  // two links that have not run out.
  EXPECT_EQ(query_int("SELECT COUNT(*) FROM clips"), 3);
  // The category is compared as a plain value, so text that reads like SQL just names a category
  // without clips.
  auto none = db_get_clips_by_category(db, "' OR 1=1 --");
  ASSERT_TRUE(none);
  EXPECT_THAT(*none, IsEmpty());
}

TEST_F(ClipQueriesTest, MissingClipAndBrokenTableAnswerErrorTexts) {
  auto missing = db_get_clip_content(db, 12345);
  EXPECT_FALSE(missing);
  EXPECT_EQ(missing.error, "Query returned no rows");

  // Without the table the list and content queries pass on SQLite's own message. Statistics and
  // purge have no error to hand back and answer zeros.
  exec("DROP TABLE clips");
  auto rows = db_get_clips(db);
  EXPECT_FALSE(rows);
  EXPECT_EQ(rows.error, "no such table: clips");
  EXPECT_EQ(db_get_clips_by_category(db, "text").error, "no such table: clips");
  EXPECT_EQ(db_get_clip_content(db, 1).error, "no such table: clips");
  EXPECT_EQ(db_get_clip_stats(db), (ClipStats{0, 0}));
  EXPECT_EQ(db_purge_expired(db), 0);
}

TEST_F(ClipQueriesTest, ListAndStatisticsNeverReadImageOrLongTextBytes) {
  // 4 MiB spans about a thousand overflow pages; reading it would show as
  // that many page loads on a connection with a cold cache.
  const std::string image = "data:image/png;base64," + std::string(4 << 20, 'A');
  const std::string text(4 << 20, 't');
  add_clip("older text", "text", "2026-03-09 10:00:00");
  add_clip(image, "image", "2026-03-10 10:00:00", 0, kNow + 60);
  add_clip(text, "text", "2026-03-10 10:30:00");
  add_clip("newer text", "text", "2026-03-10 11:00:00");

  // A second connection is needed because the fixture's own one wrote these rows and may still
  // hold their pages in its cache.
  auto fresh = db_try_open(path);
  ASSERT_TRUE(fresh) << fresh.error;
  // Answers the cache misses since the previous call: the last argument makes SQLite reset the
  // counter each time it is read.
  auto page_loads = [&] {
    int loads = 0, high = 0;
    sqlite3_db_status(*fresh, SQLITE_DBSTATUS_CACHE_MISS, &loads, &high, 1);
    return loads;
  };
  // Throws away the misses that opening the store caused, so the next reading covers the list
  // alone.
  page_loads();
  auto rows = db_get_clips(*fresh);
  ASSERT_TRUE(rows) << rows.error;
  ASSERT_EQ(rows->size(), 4u);
  // Newest first, the long text is row 1 and the image row 2, between the two short texts.
  EXPECT_EQ((*rows)[1].content,
            "__corvane_text__:" + std::to_string(text.size()) + ":" + std::string(16384, 't'));
  EXPECT_EQ((*rows)[2].content, "__corvane_image__:" + std::to_string(image.size()));
  // The preview's 64 KiB are about 16 pages.
  EXPECT_LT(page_loads(), 60);
  // Four clips in all, three of them from 2026-03-10. The image expires 60 seconds from now and
  // still counts.
  EXPECT_EQ(db_get_clip_stats(*fresh), (ClipStats{4, 3}));
  EXPECT_LT(page_loads(), 50);
  sqlite3_close(*fresh);
}

// Rows cross as bare arrays without field names, so whoever reads them depends on the position.
// Reordering the fields of ClipRow or adding one in the middle would change what each position
// means. A missing expiry becomes null and keeps its place.
TEST(ClipRowJson, SevenValuesInFieldOrder) {
  ClipRow timed{"hi \"there\"", "text", "2026-03-10 12:00:00", 7, 1, 0, 1'773'162'060};
  ClipRow plain{"__corvane_image__:42", "image", "2026-03-10 12:00:01", 8, 0, 1, std::nullopt};
  EXPECT_EQ(nlohmann::ordered_json(std::vector<ClipRow>{timed, plain}).dump(),
            R"([["hi \"there\"","text","2026-03-10 12:00:00",7,1,0,1773162060],)"
            R"(["__corvane_image__:42","image","2026-03-10 12:00:01",8,0,1,null]])");
}

// A page holding the list answered at a revision applies what changed since
// and ends with the list the store answers now, whatever the change.
TEST_F(ClipQueriesTest, AListSinceAKnownRevisionCrossesAsWhatChanged) {
  // Fills the list exactly to its limit, so that each clip added or deleted also moves another one
  // out of the list or back into it.
  add_many(2000, 0);
  const auto ask = [&](const std::string& since) {
    auto answer = db_get_clips_since(db, since);
    EXPECT_TRUE(answer) << answer.error;
    return answer ? *answer : ClipListSince{};
  };
  ClipListSince first = ask("");
  ASSERT_TRUE(first.clips);
  std::vector<ClipRow> held = *first.clips;
  std::string revision = first.revision;
  // The clips were added oldest first, so last_id is "clip 0" and last_id + n is "clip n".
  const auto last_id = held.back().id;
  // The cases run in this order on one store and build on each other. The new clip pushes last_id
  // out of the list, the deletion brings it back, and only then can it be pinned as the oldest one
  // listed. On its return it has to be sent in full, since the previous list did not hold it.
  const struct {
    const char* what;
    std::function<void()> change;
    std::optional<std::size_t> sent;  // rows that cross; none: unchanged
  } cases[] = {
      {"a new clip at the cap (the oldest leaves)",
       [&] { add_clip("newest", "text", "2026-03-11 00:00:00"); }, 1},
      {"a clip deleted at the cap (the next oldest comes back)",
       [&] { ASSERT_TRUE(db_delete_clip(db, last_id + 500)); }, 1},
      {"the oldest listed pinned (it moves to the top)",
       [&] { ASSERT_TRUE(db_toggle_pin(db, last_id)); }, 1},
      {"a text edited",
       [&] { exec("UPDATE clips SET content = 'edited' WHERE id = ?1", {last_id + 7}); }, 1},
      {"a clip run out (only the order crosses)",
       [&] {
         exec("UPDATE clips SET expires_at = ?1 WHERE id = ?2", {kNow, last_id + 9});
       },
       0},
      {"nothing", [] {}, std::nullopt},
  };
  for (const auto& c : cases) {
    c.change();
    ClipListSince answer = ask(revision);
    const auto now = list();
    ASSERT_FALSE(answer.clips) << c.what;
    // An unchanged store answers neither a list nor a delta, and the list already held must still
    // be right.
    if (!c.sent) {
      EXPECT_FALSE(answer.delta) << c.what;
      EXPECT_EQ(held, now) << c.what;
      continue;
    }
    ASSERT_TRUE(answer.delta) << c.what;
    EXPECT_EQ(answer.delta->changed.size(), *c.sent) << c.what;
    // Replays the delta as a page would: changed rows replace or join the held ones by id, and the
    // order then picks which rows remain and where they stand. A row that left the list is simply
    // not named in the order.
    std::map<std::int64_t, ClipRow> rows;
    for (const auto& row : held) rows[row.id] = row;
    for (const auto& row : answer.delta->changed) rows[row.id] = row;
    std::vector<ClipRow> next;
    // Throws when the order names an id that was neither held before nor sent now, so an
    // incomplete delta cannot go unnoticed.
    for (auto id : answer.delta->order) next.push_back(rows.at(id));
    EXPECT_EQ(next, now) << c.what;
    held = next;
    // The revision must move with each change; otherwise the next question would be answered as
    // unchanged.
    EXPECT_NE(answer.revision, revision) << c.what;
    revision = answer.revision;
  }
  // A revision the store no longer knows gets the whole list.
  exec("DELETE FROM clips WHERE id = ?1", {last_id + 11});
  // No delta can be worked out from a revision the store does not remember, so the answer falls
  // back to the full list.
  ClipListSince unknown = ask("1.2.3");
  ASSERT_TRUE(unknown.clips);
  EXPECT_EQ(*unknown.clips, list());
}

// The lists answered are remembered for the next delta by their ids and a
// hash of each row: once the answers are gone, nothing of their texts stays.
TEST_F(ClipQueriesTest, RememberedListsKeepNoTexts) {
  // At 30 KiB the texts stay below the size from which the list sends previews, so each answer
  // really holds them whole.
  const std::string text(30 * 1024, 'x');
  exec("BEGIN");
  for (int i = 0; i < 200; ++i) add_clip(std::to_string(i) + text, "text", "2026-03-10 10:00:00");
  exec("COMMIT");
  // Bytes currently handed out by the C library's allocator. Freed memory is not counted, so what
  // the answers held drops out once they are gone.
  const auto in_use = [] { return static_cast<long long>(mallinfo2().uordblks); };
  // A first answer fills the store's page cache.
  std::string since = db_get_clips_since(db, "")->revision;
  const long long before = in_use();
  // Switches between asking for the full list and asking for a delta, so both ways of remembering
  // a list are measured. Each answer dies at the end of its round.
  for (int i = 0; i < 4; ++i) {
    add_clip("new " + std::to_string(i), "text", "2026-03-10 11:00:00");
    auto answer = db_get_clips_since(db, i % 2 ? since : "");
    ASSERT_TRUE(answer) << answer.error;
    since = answer->revision;
  }
  // Each list holds 6 MB of text.
  EXPECT_LT(in_use() - before, 1 << 20);
}

// A connection opened anew counts its changes from the start again: the
// revisions of the old one never match it.
TEST_F(ClipQueriesTest, AStoreOpenedAgainHasRevisionsOfItsOwn) {
  const std::string before = db_clip_revision(db);
  // The old connection is closed and its file removed, so open_store creates an empty store at the
  // same path and points db at it.
  sqlite3_close(db);
  std::filesystem::remove(path);
  open_store();
  // Both connections have only just been opened, so a revision made from change counts alone could
  // come out the same. Something in it must differ from one connection to the next.
  EXPECT_NE(db_clip_revision(db), before);
  auto answer = db_get_clips_since(db, before);
  ASSERT_TRUE(answer) << answer.error;
  ASSERT_TRUE(answer->clips);
  EXPECT_THAT(*answer->clips, IsEmpty());
}

}  // namespace
}  // namespace corvane::database::testing
