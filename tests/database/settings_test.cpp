/*
 * Checks the settings functions against a real store opened fresh for each test. Values are
 * written through the setter or, when it could not produce them, by raw SQL, then read back as
 * text or as a flag.
 */
#include <gtest/gtest.h>

#include "database/settings.h"
#include "store_fixture.h"

namespace corvane::database::testing {
namespace {

class SettingsTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    open_store();
  }
};

TEST_F(SettingsTest, WriteReplacesTheRowAndReadsBackText) {
  ASSERT_TRUE(db_set_setting(db, "clipboard_paused", "true"));
  ASSERT_TRUE(db_set_setting(db, "clipboard_paused", "false"));
  EXPECT_EQ(db_get_setting(db, "clipboard_paused"), "false");
  // The read alone would also pass with two rows under the key; the count shows the second write
  // replaced the first.
  EXPECT_EQ(query_int("SELECT COUNT(*) FROM settings WHERE key = 'clipboard_paused'"), 1);
  // Keys and values are bound, never spliced into the statement.
  ASSERT_TRUE(db_set_setting(db, "it's", "'); DROP TABLE settings; --"));
  EXPECT_EQ(db_get_setting(db, "it's"), "'); DROP TABLE settings; --");
}

TEST_F(SettingsTest, UnreadableValuesReadAsNotSet) {
  // One value has blob type instead of text; in the other, 0xC3 opens a two-byte UTF-8 sequence
  // that 0x28 cannot continue.
  exec(
      "INSERT INTO settings (key, value) VALUES ('blob', x'74727565'), "
      "('bad_utf8', CAST(x'74C328' AS TEXT))");
  EXPECT_EQ(db_get_setting(db, "missing"), std::nullopt);
  EXPECT_EQ(db_get_setting(db, "blob"), std::nullopt);
  EXPECT_EQ(db_get_setting(db, "bad_utf8"), std::nullopt);
}

TEST_F(SettingsTest, OnlyExactTrueIsOn) {
  struct Case {
    const char* stored;
    bool on;
  };
  for (auto c : {Case{"true", true}, Case{"True", false}, Case{"1", false}, Case{"yes", false},
                 Case{"true ", false}, Case{"", false}}) {
    // Every case overwrites the same key, so each check depends on the previous value being
    // replaced.
    ASSERT_TRUE(db_set_setting(db, "universal_paste", c.stored));
    EXPECT_EQ(db_setting_is_true(db, "universal_paste"), c.on) << '"' << c.stored << '"';
  }
  EXPECT_FALSE(db_setting_is_true(db, "notch_island"));
}

TEST_F(SettingsTest, BrokenTableFailsQuietlyAndStoreRecovers) {
  exec("DROP TABLE settings");
  EXPECT_EQ(db_get_setting(db, "shortcut"), std::nullopt);
  auto s = db_set_setting(db, "shortcut", "Alt+KeyX");
  EXPECT_FALSE(s);
  EXPECT_EQ(s.error, "failed to set setting");

  // The table returns on the same connection, so the earlier failures must not have left it
  // unusable.
  exec("CREATE TABLE settings (key TEXT PRIMARY KEY, value TEXT NOT NULL)");
  EXPECT_TRUE(db_set_setting(db, "shortcut", "Alt+KeyX"));
  EXPECT_EQ(db_get_setting(db, "shortcut"), "Alt+KeyX");
}

}  // namespace
}  // namespace corvane::database::testing
