/*
 * Opens stores in many states and checks what opening makes of them: a new file, an older table, a
 * half-filled settings table, a read-only or locked file, and paths that must be refused. Tests
 * that need an earlier state first write it through a plain SQLite connection or an earlier open,
 * close that, and only then open the store under test. The helpers at the top read tables, columns
 * and settings back from SQLite, so whole states can be compared at once. db_try_open hands an
 * error back, while db_open ends the process with it.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <unistd.h>

#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <vector>

#include "database/clip_queries.h"
#include "database/clip_updates.h"
#include "database/open.h"
#include "store_fixture.h"

namespace corvane::database::testing {
namespace {

using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::StartsWith;

using Settings = std::map<std::string, std::string>;

Settings all_settings(sqlite3* db) {
  Settings out;
  Statement st;
  EXPECT_TRUE(prepare_bound(db, "SELECT key, value FROM settings", {}, st));
  while (sqlite3_step(st.stmt) == SQLITE_ROW) {
    // A value that cannot be read as text shows up as a marker instead of vanishing, so a
    // comparison of the whole table still notices it.
    out[*column_text(st.stmt, 0)] = column_text(st.stmt, 1).value_or("<not text>");
  }
  return out;
}

// "name|type|notnull|default|pk" per column, as SQLite reads the declarations back.
std::vector<std::string> columns(sqlite3* db, const std::string& table) {
  std::vector<std::string> out;
  Statement st;
  EXPECT_TRUE(
      prepare_bound(db, "SELECT name, type, \"notnull\", dflt_value, pk FROM pragma_table_info(?1)",
                    {std::string_view(table)}, st));
  while (sqlite3_step(st.stmt) == SQLITE_ROW) {
    // Reads through SQLite directly, which turns numbers into text, and spells out NULL. A missing
    // default therefore reads NULL, while a default of the empty string would read ''.
    auto text = [&](int c) {
      auto p = sqlite3_column_text(st.stmt, c);
      return p ? std::string(reinterpret_cast<const char*>(p)) : std::string("NULL");
    };
    out.push_back(text(0) + "|" + text(1) + "|" + text(2) + "|" + text(3) + "|" + text(4));
  }
  return out;
}

std::vector<std::string> schema_objects(sqlite3* db) {
  std::vector<std::string> out;
  Statement st;
  // Sorted by type and name, so the result does not depend on the order in which the tables and
  // indexes were created.
  EXPECT_TRUE(prepare_bound(
      db, "SELECT type || ' ' || name || ' on ' || tbl_name FROM sqlite_schema ORDER BY type, name",
      {}, st));
  while (sqlite3_step(st.stmt) == SQLITE_ROW) out.push_back(*column_text(st.stmt, 0));
  return out;
}

using OpenTest = StoreTest;

TEST_F(OpenTest, NewFileGetsEveryTableIndexAndSeed) {
  open_store();
  // Two of these are made by SQLite itself: the autoindex serves the text primary key of settings,
  // and sqlite_sequence keeps the highest id given out for AUTOINCREMENT tables.
  EXPECT_THAT(schema_objects(db), ElementsAreArray<std::string>({
                                      "index idx_clips_expiry on clips",
                                      "index idx_clips_list on clips",
                                      "index idx_daily_captures_on on daily_captures",
                                      "index sqlite_autoindex_settings_1 on settings",
                                      "table clips on clips",
                                      "table copy_history on copy_history",
                                      "table daily_captures on daily_captures",
                                      "table settings on settings",
                                      "table sqlite_sequence on sqlite_sequence",
                                  }));
  EXPECT_THAT(columns(db, "clips"), ElementsAreArray<std::string>({
                                        "id|INTEGER|0|NULL|1",
                                        "content|TEXT|1|NULL|0",
                                        "category|TEXT|1|'text'|0",
                                        "pinned|INTEGER|1|0|0",
                                        "created_at|DATETIME|0|CURRENT_TIMESTAMP|0",
                                        "saved|INTEGER|1|0|0",
                                        "expires_at|INTEGER|0|NULL|0",
                                    }));
  EXPECT_THAT(columns(db, "settings"),
              ElementsAreArray<std::string>({"key|TEXT|0|NULL|1", "value|TEXT|1|NULL|0"}));
  EXPECT_THAT(columns(db, "copy_history"), ElementsAreArray<std::string>({
                                               "id|INTEGER|0|NULL|1",
                                               "content|TEXT|1|NULL|0",
                                               "category|TEXT|1|'text'|0",
                                               "copied_at|DATETIME|0|CURRENT_TIMESTAMP|0",
                                           }));
  EXPECT_THAT(columns(db, "daily_captures"), ElementsAreArray<std::string>({
                                                 "id|INTEGER|0|NULL|1",
                                                 "clip_id|INTEGER|0|NULL|0",
                                                 "captured_on|TEXT|1|NULL|0",
                                             }));
  EXPECT_EQ(query_text("SELECT group_concat(name) FROM pragma_index_info('idx_daily_captures_on')"),
            "captured_on");
  // AUTOINCREMENT: ids are never reused.
  EXPECT_THAT(query_text("SELECT sql FROM sqlite_schema WHERE name = 'clips'").value_or(""),
              ::testing::HasSubstr("id INTEGER PRIMARY KEY AUTOINCREMENT"));
  // A new store starts with three settings. The marker among them records that the defaults were
  // written, so a later start does not write the shortcut again.
  EXPECT_EQ(all_settings(db), (Settings{{"universal_paste", "false"},
                                        {"shortcut", "Control+Shift+KeyB"},
                                        {"migrated_defaults_v2", "true"}}));
}

TEST_F(OpenTest, OlderClipsTableGainsColumnsAndKeepsRows) {
  sqlite3* old = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &old), SQLITE_OK);
  // The clips table without its saved and expires_at columns. It is built over a plain connection
  // so that none of the opening steps has touched it yet.
  ASSERT_EQ(sqlite3_exec(old,
                         "CREATE TABLE clips (id INTEGER PRIMARY KEY AUTOINCREMENT, content TEXT "
                         "NOT NULL, category TEXT NOT NULL DEFAULT 'text', pinned INTEGER NOT NULL "
                         "DEFAULT 0, created_at DATETIME DEFAULT CURRENT_TIMESTAMP);"
                         "INSERT INTO clips (content, category, pinned, created_at) VALUES "
                         "('first', 'text', 1, '2025-01-01 08:00:00'),"
                         "('https://x.example', 'link', 0, '2025-01-02 09:00:00');",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(old);

  open_store();
  // Five columns before and seven after.
  EXPECT_EQ(columns(db, "clips").size(), 7u);
  auto clips = db_get_clips(db);
  ASSERT_TRUE(clips) << clips.error;
  // The rows keep their ids and dates, and the added columns read 0 and NULL for them. The pinned
  // clip comes first although it is older.
  EXPECT_THAT(*clips,
              ElementsAreArray<ClipRow>({
                  {"first", "text", "2025-01-01 08:00:00", 1, 1, 0, std::nullopt},
                  {"https://x.example", "link", "2025-01-02 09:00:00", 2, 0, 0, std::nullopt},
              }));
}

TEST_F(OpenTest, RestartWritesOnlyMissingPasteSwitch) {
  open_store();
  // Takes away both seeded values but leaves the marker in place, as if the user had removed them.
  exec("DELETE FROM settings WHERE key IN ('universal_paste', 'shortcut')");
  exec("INSERT INTO settings (key, value) VALUES ('paste_queue_shortcut', 'Alt+KeyQ')");
  sqlite3_close(db);
  // Cleared after closing, so that nothing uses the dead handle before open_store sets it again.
  db = nullptr;

  open_store();
  // The shortcut stays away because the marker says it was seeded once. The paste switch does not
  // depend on the marker and is written whenever it is missing.
  EXPECT_EQ(all_settings(db), (Settings{{"universal_paste", "false"},
                                        {"paste_queue_shortcut", "Alt+KeyQ"},
                                        {"migrated_defaults_v2", "true"}}));
}

// A store that cannot be written to still opens, as it is: the steps then
// run one by one and only the writes among them fail.
TEST_F(OpenTest, StoreThatCannotBeWrittenOpensAsItIs) {
  open_store();
  // Removes a setting that opening would normally put back, so the test can tell whether that
  // write took place.
  exec("DELETE FROM settings WHERE key = 'universal_paste'");
  ASSERT_TRUE(db_insert_clip(db, "kept", "text"));
  sqlite3_close(db);
  db = nullptr;

  // The name is given as a SQLite URI, whose mode=ro opens the file for reading only.
  auto opened = db_try_open("file:" + path + "?mode=ro");
  ASSERT_TRUE(opened) << opened.error;
  EXPECT_EQ(sqlite3_db_readonly(*opened, "main"), 1);
  // The paste switch is still missing: its write failed, and opening carried on without it.
  EXPECT_EQ(all_settings(*opened),
            (Settings{{"shortcut", "Control+Shift+KeyB"}, {"migrated_defaults_v2", "true"}}));
  // The list works although this connection could not delete clips that have run out.
  auto clips = db_get_clips(*opened);
  ASSERT_TRUE(clips) << clips.error;
  ASSERT_EQ(clips->size(), 1u);
  EXPECT_EQ(clips->front().content, "kept");
  sqlite3_close(*opened);
}

// A settings table as found, and the complete table expected after opening, so leftover and extra
// keys both count as failures.
struct MarkerCase {
  const char* name;
  const char* before;  // SQL run on a store holding only the settings table
  Settings after;
};

// GoogleTest finds this by its name and parameter type and prints the case's name in messages
// instead of the raw bytes of the struct.
void PrintTo(const MarkerCase& c, std::ostream* os) { *os << c.name; }

class DefaultsMigration : public StoreTest, public ::testing::WithParamInterface<MarkerCase> {};

TEST_P(DefaultsMigration, SeedsOnlyWhenNoMarkerIsReadable) {
  sqlite3* pre = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &pre), SQLITE_OK);
  // Only the settings table exists beforehand; opening has to add the others around it.
  std::string sql =
      std::string("CREATE TABLE settings (key TEXT PRIMARY KEY, value TEXT NOT NULL);") +
      GetParam().before;
  ASSERT_EQ(sqlite3_exec(pre, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(pre);

  open_store();
  EXPECT_EQ(all_settings(db), GetParam().after);
}

// What matters is whether a marker can be read, not what it says: a v2 marker of "no" still holds
// back the shortcut. A v3 marker on its own is replaced by v2, also without a shortcut, but next
// to a v2 marker it stays. With no marker the shortcut is seeded unless the user has one already.
// A marker stored as a blob counts as absent and is overwritten with text.
INSTANTIATE_TEST_SUITE_P(
    Markers, DefaultsMigration,
    ::testing::Values(
        MarkerCase{"V2WithAnyValueSkips",
                   "INSERT INTO settings VALUES ('migrated_defaults_v2', 'no');",
                   {{"migrated_defaults_v2", "no"}, {"universal_paste", "false"}}},
        MarkerCase{"V3AloneIsReplacedWithoutShortcutSeed",
                   "INSERT INTO settings VALUES ('migrated_defaults_v3', 'x');",
                   {{"migrated_defaults_v2", "true"}, {"universal_paste", "false"}}},
        MarkerCase{"V2AndV3BothStay",
                   "INSERT INTO settings VALUES ('migrated_defaults_v2', 'true'),"
                   "('migrated_defaults_v3', 'x');",
                   {{"migrated_defaults_v2", "true"},
                    {"migrated_defaults_v3", "x"},
                    {"universal_paste", "false"}}},
        MarkerCase{
            "UserShortcutSurvivesFirstRun",
            "INSERT INTO settings VALUES ('shortcut', 'Alt+KeyX'), ('universal_paste', 'true');",
            {{"shortcut", "Alt+KeyX"},
             {"universal_paste", "true"},
             {"migrated_defaults_v2", "true"}}},
        MarkerCase{"UnreadableMarkerCountsAsAbsent",
                   "INSERT INTO settings VALUES ('migrated_defaults_v2', x'74727565');",
                   {{"migrated_defaults_v2", "true"},
                    {"shortcut", "Control+Shift+KeyB"},
                    {"universal_paste", "false"}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(OpenTest, ConnectionReportsExtendedCodesAndWaitsForLocks) {
  open_store();
  EXPECT_EQ(query_int("PRAGMA busy_timeout"), kBusyTimeoutMs);
  EXPECT_EQ(query_int("PRAGMA foreign_keys"), 1);
  EXPECT_EQ(sqlite3_db_readonly(db, "main"), 0);
  EXPECT_NE(
      sqlite3_exec(db, "INSERT INTO clips (content) VALUES (NULL)", nullptr, nullptr, nullptr),
      SQLITE_OK);
  // SQLite answers this detailed code only when extended result codes are switched on. Otherwise
  // it would be the general SQLITE_CONSTRAINT.
  EXPECT_EQ(sqlite3_errcode(db), SQLITE_CONSTRAINT_NOTNULL);
}

TEST_F(OpenTest, FileLockedPastTheBusyTimeoutFailsOnceThenWorks) {
  open_store();
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
  // The exclusive lock keeps every other connection from writing for as long as this transaction
  // is open.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);

  // Waits the whole busy timeout (the other side never lets go), then gives up.
  auto blocked = db_insert_clip(db, "while locked", "text");
  EXPECT_FALSE(blocked);
  EXPECT_EQ(blocked.error, "database is locked");

  ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(other);
  // The same connection must work again once the lock is gone; a failed insert may not leave it in
  // a state that blocks later ones.
  auto s = db_insert_clip(db, "after unlock", "text");
  EXPECT_TRUE(s) << s.error;
  auto clips = db_get_clips(db);
  ASSERT_TRUE(clips);
  // Only the second clip is there, so the insert that timed out was given up for good and not
  // carried out later.
  ASSERT_EQ(clips->size(), 1u);
  EXPECT_EQ(clips->front().content, "after unlock");
}

// Describes a path that cannot be opened as a store. The preparation is a plain function pointer,
// so its lambdas cannot capture anything and get the folder as an argument.
struct OpenFailureCase {
  const char* name;
  void (*prepare)(const std::filesystem::path& dir);
  const char* file;  // relative to the temporary folder
  const char* fixed_text;
};

void PrintTo(const OpenFailureCase& c, std::ostream* os) { *os << c.name; }

class OpenFailure : public StoreTest, public ::testing::WithParamInterface<OpenFailureCase> {};

TEST_P(OpenFailure, AnswersFixedTextAndStopsTheProcess) {
  GetParam().prepare(dir);
  std::string target = (dir / GetParam().file).string();
  auto opened = db_try_open(target);
  EXPECT_FALSE(opened);
  // Only the start of the message is fixed; what follows it may vary with the cause.
  EXPECT_THAT(opened.error, StartsWith(GetParam().fixed_text));

  // In this style the child process runs the test again from its beginning up to the statement
  // below, instead of continuing from a bare fork.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Exit code 1, with the fixed text at the start of what the process writes to its error output.
  EXPECT_EXIT(db_open(target), ::testing::ExitedWithCode(1),
              std::string("^") + GetParam().fixed_text);
}

INSTANTIATE_TEST_SUITE_P(
    Stops, OpenFailure,
    ::testing::Values(OpenFailureCase{"MissingFolder", [](const std::filesystem::path&) {},
                                      "no/such/corvane.db", "failed to open database"},
                      OpenFailureCase{"FolderInThePlaceOfTheFile",
                                      [](const std::filesystem::path& d) {
                                        std::filesystem::create_directory(d / "corvane.db");
                                      },
                                      "corvane.db", "failed to open database"},
                      OpenFailureCase{"NotADatabase",
                                      [](const std::filesystem::path& d) {
                                        // SQLite does not look at a file's content when it opens
                                        // it. The 8192 bytes of text are noticed by the first
                                        // statement that reads the file, hence the different
                                        // message.
                                        std::ofstream(d / "corvane.db") << std::string(8192, 'x');
                                      },
                                      "corvane.db", "failed to create tables"}),
    [](const auto& info) { return std::string(info.param.name); });

// Under the usual umask the store, its journal and a store an earlier start
// left readable to others are all the user's alone.
TEST_F(OpenTest, StoreAndJournalAreReadableByTheUserOnly) {
  // With this mask new files would normally become 0644, so the 0600 expected below has to come
  // from the store. The mask belongs to the whole process and is put back at the end.
  const mode_t old_umask = ::umask(022);
  auto mode_of = [](const std::string& file) {
    struct stat st {};
    EXPECT_EQ(::stat(file.c_str(), &st), 0) << file;
    // Keeps the permission bits and drops the file type that st_mode also carries.
    return st.st_mode & 0777;
  };
  open_store();
  EXPECT_EQ(mode_of(path), 0600u);
  // The rollback journal exists only while a transaction is writing, so its mode has to be read
  // before the commit.
  exec("BEGIN");
  exec("INSERT INTO clips (content) VALUES ('a secret')");
  EXPECT_EQ(mode_of(path + "-journal"), 0600u);
  exec("COMMIT");
  sqlite3_close(db);
  db = nullptr;

  // Puts the store into the state of a file that others may read; opening it again must narrow the
  // mode, not just set it on creation.
  ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
  open_store();
  EXPECT_EQ(mode_of(path), 0600u);
  ::umask(old_umask);
}

// Reads in binary so that each byte counts. A file that cannot be opened gives an empty string.
std::string bytes_of(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Another user's files here belong to "nobody"; only a superuser can make them.
constexpr uid_t kOtherUser = 65534;

// A store that someone else could read is refused, judged on the file SQLite
// opened; a link to the user's own file is followed.
TEST_F(OpenTest, OnlyAStoreOfTheUserAloneIsOpened) {
  namespace fs = std::filesystem;
  // The second name in these cases: the target of the links, or the additional hard link.
  const std::string elsewhere = (dir / "elsewhere.db").string();
  // Makes a proper store with one row in it, so that a refusal can only come from who owns the
  // file or how it is linked.
  auto made = [&](const std::string& file) {
    auto opened = db_try_open(file);
    ASSERT_TRUE(opened) << opened.error;
    EXPECT_TRUE(db_insert_clip(*opened, "kept before", "text"));
    sqlite3_close(*opened);
  };
  auto theirs = [](const std::string& file) {
    ASSERT_EQ(::chown(file.c_str(), kOtherUser, kOtherUser), 0);
  };
  // The way the store comes about and the ending of the message expected for it. The cases share
  // two file names, so each has to run on its own.
  struct Case {
    const char* name;
    bool superuser_only;
    std::function<void()> make;  // makes the store at `path`
    const char* refusal;         // empty: opened
  };
  const Case cases[] = {
      {"own file", false, [&] { made(path); }, ""},
      {"link to own file", false,
       [&] {
         made(elsewhere);
         fs::create_symlink(elsewhere, path);
       },
       ""},
      {"second hard link", false,
       [&] {
         made(path);
         fs::create_hard_link(path, elsewhere);
       },
       " has 2 hard links: others may read it under another name"},
      {"file of another user", true,
       [&] {
         made(path);
         theirs(path);
       },
       " belongs to another user"},
      {"link to a file of another user", true,
       [&] {
         made(elsewhere);
         theirs(elsewhere);
         fs::create_symlink(elsewhere, path);
       },
       " links to a file that belongs to another user"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Giving a file to another user needs superuser rights, so these cases are passed over in an
    // ordinary run.
    if (c.superuser_only && ::getuid() != 0) continue;
    c.make();
    // Resolves a symbolic link to the file behind it, so the bytes compared are those of the store
    // itself. The path has to exist for this, hence the call after make.
    const std::string file = fs::canonical(path).string();
    const std::string before = bytes_of(file);
    auto opened = db_try_open(path);
    if (*c.refusal) {
      ASSERT_FALSE(opened);
      EXPECT_EQ(opened.error, "failed to open database: the store file " + path + c.refusal);
      // A refused store must stay as it was found: the check comes before any table, setting or
      // clip is written.
      EXPECT_EQ(bytes_of(file), before);
    } else {
      ASSERT_TRUE(opened) << opened.error;
      EXPECT_TRUE(db_insert_clip(*opened, "a secret", "text"));
      sqlite3_close(*opened);
      // Looks for the text in the resolved file, which shows that the store was written through
      // the link and not created anew in its place.
      EXPECT_THAT(bytes_of(file), HasSubstr("a secret"));
    }
    // Removing a symbolic link leaves its target, so both names are removed. A name that does not
    // exist is no error here.
    fs::remove(path);
    fs::remove(elsewhere);
  }
}

TEST_F(OpenTest, PathWithNulCannotBeOpened) {
  // SQLite takes file names as C strings, which end at the first NUL. Passed on unchecked, this
  // name would open the store at path itself.
  std::string bad = path + std::string(1, '\0') + "tail";
  auto opened = db_try_open(bad);
  EXPECT_FALSE(opened);
  EXPECT_THAT(opened.error, StartsWith("failed to open database"));
  // Shows that the shortened name was not used either: opening it would have created the file.
  EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace
}  // namespace corvane::database::testing
