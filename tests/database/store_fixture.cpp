/*
 * Gives each test its own temporary folder and a clock that the program and SQLite share. The
 * clock goes in before a store is opened, because a connection takes the default VFS at open time.
 * The query helpers work on the connection that open_store sets.
 */
#include "store_fixture.h"

#include <cstdlib>

#include "database/open.h"

namespace corvane::database::testing {
namespace {

// The Unix epoch is Julian day 2440587.5; times 86,400,000 ms per day, that gives this offset.
constexpr std::int64_t kUnixEpochJulianMs = 210'866'760'000'000;

int clock_now_int64(sqlite3_vfs*, sqlite3_int64* out) {
  *out = kUnixEpochJulianMs + platform::unix_millis_now();
  return SQLITE_OK;
}

int clock_now_double(sqlite3_vfs* vfs, double* out) {
  sqlite3_int64 ms = 0;
  clock_now_int64(vfs, &ms);
  *out = static_cast<double>(ms) / 86'400'000.0;
  return SQLITE_OK;
}

// The default file system with SQLite's clock replaced by the program's, so a
// test's fixed time is also SQLite's 'now'.
void install_sqlite_clock() {
  // SQLite keeps the pointer it is given, so the shim must outlive every connection.
  static sqlite3_vfs shim;
  // Runs once per process: after registration the default VFS is the shim itself, not the one to
  // copy.
  static const bool registered = [] {
    shim = *sqlite3_vfs_find(nullptr);
    shim.zName = "corvane-test-clock";
    shim.xCurrentTime = clock_now_double;
    shim.xCurrentTimeInt64 = clock_now_int64;
    return sqlite3_vfs_register(&shim, 1) == SQLITE_OK;
  }();
  ASSERT_TRUE(registered);
}

}  // namespace

void StoreTest::SetUp() {
  install_sqlite_clock();
  platform::set_clock(&clock);
  std::string templ = (std::filesystem::temp_directory_path() / "corvane-store-XXXXXX").string();
  // mkdtemp fills in the XXXXXX in place, so dir is taken from templ only afterwards.
  ASSERT_NE(mkdtemp(templ.data()), nullptr);
  dir = templ;
  path = (dir / "corvane.db").string();
}

void StoreTest::TearDown() {
  if (db) sqlite3_close(db);
  // The clock is a member of this fixture and must not stay installed once the test object is
  // gone.
  platform::set_clock(nullptr);
  std::filesystem::remove_all(dir);
}

void StoreTest::open_store() {
  auto opened = db_try_open(path);
  ASSERT_TRUE(opened) << opened.error;
  db = *opened;
}

void StoreTest::exec(const std::string& sql, std::initializer_list<Param> params) {
  auto s = exec_bound(db, sql, params);
  ASSERT_TRUE(s) << sql << ": " << s.error;
}

std::optional<std::string> StoreTest::query_text(const std::string& sql) {
  Statement st;
  // A failed prepare and an empty result both give nullopt.
  if (!prepare_bound(db, sql, {}, st) || sqlite3_step(st.stmt) != SQLITE_ROW) return std::nullopt;
  return column_text(st.stmt, 0);
}

std::optional<std::int64_t> StoreTest::query_int(const std::string& sql) {
  Statement st;
  if (!prepare_bound(db, sql, {}, st) || sqlite3_step(st.stmt) != SQLITE_ROW) return std::nullopt;
  return column_int(st.stmt, 0);
}

std::int64_t StoreTest::add_clip(std::string_view content, std::string_view category,
                                 std::string_view created_at, std::int64_t pinned,
                                 std::optional<std::int64_t> expires_at) {
  Param expiry = expires_at ? Param{*expires_at} : Param{nullptr};
  exec(
      "INSERT INTO clips (content, category, created_at, pinned, expires_at) "
      "VALUES (?1, ?2, ?3, ?4, ?5)",
      {content, category, created_at, pinned, expiry});
  return sqlite3_last_insert_rowid(db);
}

}  // namespace corvane::database::testing
