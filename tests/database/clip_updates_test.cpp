/*
 * Exercises the calls that insert, change and delete clips, and checks the stored columns with
 * direct SQL. Each call answers a status whose error text is compared when it fails. The tests
 * also pin down what leaves a row alone: a missing id, or a change meant for another clip.
 */
#include <gtest/gtest.h>

#include <functional>

#include "database/clip_queries.h"
#include "database/clip_updates.h"
#include "store_fixture.h"

namespace corvane::database::testing {
namespace {

class ClipUpdatesTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    open_store();
  }
  // The column name becomes part of the SQL text, because names cannot be bound as values.
  std::optional<std::int64_t> column_of(std::int64_t id, const std::string& col) {
    return query_int("SELECT " + col + " FROM clips WHERE id = " + std::to_string(id));
  }
};

TEST_F(ClipUpdatesTest, InsertStampsUtcNowAndNeverReusesIds) {
  ASSERT_TRUE(db_insert_clip(db, "hello", "text"));
  ASSERT_TRUE(db_insert_clip(db, "#00ff00", "color"));
  auto rows = db_get_clips(db);
  ASSERT_TRUE(rows);
  ASSERT_EQ(rows->size(), 2u);
  for (const auto& r : *rows) {
    EXPECT_EQ(r.created_at, "2026-03-10 17:00:00");
    EXPECT_EQ(r.pinned, 0);
    EXPECT_EQ(r.saved, 0);
    EXPECT_EQ(r.expires_at, std::nullopt);
  }
  auto last = sqlite3_last_insert_rowid(db);

  // Marks both clips as pinned and saved, to show that clearing spares neither.
  exec("UPDATE clips SET pinned = 1, saved = 1");
  ASSERT_TRUE(db_clear_clips(db));
  EXPECT_EQ(query_int("SELECT COUNT(*) FROM clips"), 0);
  ASSERT_TRUE(db_insert_clip(db, "after clear", "text"));
  // The table is empty by now, so a plain row id would start at 1 again. Ids must keep rising, or
  // an id still held elsewhere could come to mean a different clip.
  EXPECT_GT(sqlite3_last_insert_rowid(db), last);
}

TEST_F(ClipUpdatesTest, TogglesFlipOneToZeroAndAnythingElseToOne) {
  struct Case {
    std::int64_t stored, toggled;
  };
  // Not a plain negation of the number: 2 and -1 both become 1, and only exactly 1 becomes 0.
  for (auto c : {Case{0, 1}, Case{1, 0}, Case{2, 1}, Case{-1, 1}}) {
    auto id = add_clip("x");
    exec("UPDATE clips SET pinned = ?1, saved = ?1 WHERE id = ?2", {c.stored, id});
    ASSERT_TRUE(db_toggle_pin(db, id));
    ASSERT_TRUE(db_toggle_saved(db, id));
    EXPECT_EQ(column_of(id, "pinned"), c.toggled) << "stored " << c.stored;
    EXPECT_EQ(column_of(id, "saved"), c.toggled) << "stored " << c.stored;
  }
}

TEST_F(ClipUpdatesTest, ExpiryCategoryAndDeleteChangeOnlyTheirClip) {
  auto a = add_clip("a");
  auto b = add_clip("b");
  ASSERT_TRUE(db_set_clip_expiry(db, a, kNow + 60));
  EXPECT_EQ(column_of(a, "expires_at"), kNow + 60);
  ASSERT_TRUE(db_set_clip_expiry(db, a, std::nullopt));
  // Asks SQLite for the NULL test itself, which tells a cleared expiry from a stored 0.
  EXPECT_EQ(query_int("SELECT expires_at IS NULL FROM clips WHERE id = " + std::to_string(a)), 1);

  for (const char* category : {"space-1", "", "image"}) {
    ASSERT_TRUE(db_update_clip_category(db, a, category));
    EXPECT_EQ(query_text("SELECT category FROM clips WHERE id = " + std::to_string(a)), category);
  }
  EXPECT_EQ(query_text("SELECT category FROM clips WHERE id = " + std::to_string(b)), "text");

  ASSERT_TRUE(db_delete_clip(db, a));
  EXPECT_EQ(query_int("SELECT COUNT(*) FROM clips"), 1);
  EXPECT_EQ(query_int("SELECT id FROM clips"), b);
}

// Changing a clip that is already gone counts as success, so callers learn of database failures
// but not of a missing row.
TEST_F(ClipUpdatesTest, MissingIdSucceedsAndChangesNothing) {
  auto id = add_clip("only");
  const std::int64_t missing = id + 100;
  EXPECT_TRUE(db_toggle_pin(db, missing));
  EXPECT_TRUE(db_toggle_saved(db, missing));
  EXPECT_TRUE(db_set_clip_expiry(db, missing, kNow));
  EXPECT_TRUE(db_update_clip_category(db, missing, "link"));
  EXPECT_TRUE(db_delete_clip(db, missing));
  // Joins all the columns into one string, so a stray change to any of them shows. The ifnull is
  // needed because joining with NULL would make the whole result NULL.
  EXPECT_EQ(
      query_text(
          "SELECT content || category || pinned || saved || ifnull(expires_at, '-') FROM clips"),
      "onlytext00-");
}

TEST_F(ClipUpdatesTest, FailuresAnswerFixedOrDatabaseTextsAndStoreRecovers) {
  struct Case {
    const char* name;
    std::function<Status(sqlite3*)> run;
    const char* error;
  };
  // Four of the calls pass on SQLite's message, while delete, clear and category answer a fixed
  // text whatever the cause.
  const std::vector<Case> cases = {
      {"toggle_pin", [](sqlite3* d) { return db_toggle_pin(d, 1); }, "no such table: clips"},
      {"toggle_saved", [](sqlite3* d) { return db_toggle_saved(d, 1); }, "no such table: clips"},
      {"set_expiry", [](sqlite3* d) { return db_set_clip_expiry(d, 1, 5); },
       "no such table: clips"},
      {"insert", [](sqlite3* d) { return db_insert_clip(d, "x", "text"); }, "no such table: clips"},
      {"delete", [](sqlite3* d) { return db_delete_clip(d, 1); }, "failed to delete clip"},
      {"clear", [](sqlite3* d) { return db_clear_clips(d); }, "failed to clear clips"},
      {"category", [](sqlite3* d) { return db_update_clip_category(d, 1, "x"); },
       "failed to update clip category"},
  };
  // Renaming the table makes every call fail and can be undone, so the same connection can then
  // show that it works again.
  exec("ALTER TABLE clips RENAME TO clips_aside");
  for (const auto& c : cases) {
    auto s = c.run(db);
    EXPECT_FALSE(s) << c.name;
    EXPECT_EQ(s.error, c.error) << c.name;
  }
  exec("ALTER TABLE clips_aside RENAME TO clips");
  for (const auto& c : cases) EXPECT_TRUE(c.run(db)) << c.name;
}

}  // namespace
}  // namespace corvane::database::testing
