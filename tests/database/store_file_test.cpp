#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <mutex>
#include <thread>

#include "database/clip_queries.h"
#include "database/clip_updates.h"
#include "database/db_handle.h"
#include "database/open.h"
#include "store_fixture.h"

namespace corvane::database::testing {
namespace {

using ::testing::HasSubstr;
namespace fs = std::filesystem;

// The store as the program holds it, followed at its path; every step is
// one locked store operation, as the program's are.
struct StoreFileTest : StoreTest {
  DbHandle handle;

  void SetUp() override {
    StoreTest::SetUp();
    auto opened = db_try_open(path);
    ASSERT_TRUE(opened) << opened.error;
    handle = make_db_handle(*opened, path);
  }
  void TearDown() override {
    if (handle) sqlite3_close(handle->conn);
    StoreTest::TearDown();
  }
  void insert(const std::string& text) {
    std::lock_guard lock(handle->lock);
    ASSERT_TRUE(db_insert_clip(handle->conn, text, "text"));
  }
  // The clips in the file at the store's path, read on a connection of its own.
  std::vector<std::string> clips_at_path() {
    std::vector<std::string> out;
    sqlite3* own = nullptr;
    EXPECT_EQ(sqlite3_open_v2(path.c_str(), &own, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    auto rows = db_get_clips(own);
    EXPECT_TRUE(rows) << rows.error;
    if (rows)
      for (auto& r : *rows) out.push_back(r.content);
    sqlite3_close(own);
    std::sort(out.begin(), out.end());
    return out;
  }
  // Another store with one clip, made beside the store.
  std::string other_store(const std::string& text) {
    const std::string other = (dir / "other.db").string();
    auto opened = db_try_open(other);
    EXPECT_TRUE(opened) << opened.error;
    EXPECT_TRUE(db_insert_clip(*opened, text, "text"));
    sqlite3_close(*opened);
    return other;
  }
};

TEST_F(StoreFileTest, ARemovedOrReplacedFileIsOpenedAgainAtItsPath) {
  struct Case {
    const char* name;
    std::function<void()> change;
    std::vector<std::string> after;
    const char* log;
  };
  const Case cases[] = {
      {"file removed", [&] { fs::remove(path); }, {"later copy"}, "was removed while running"},
      {"folder removed", [&] { fs::remove_all(dir); }, {"later copy"}, "was removed while running"},
      {"file replaced",
       [&] { fs::rename(other_store("in the new file"), path); },
       {"in the new file", "later copy"},
       "was replaced while running"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    insert("before");
    c.change();
    ::testing::internal::CaptureStderr();
    insert("later copy");
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_THAT(log, HasSubstr(c.log));
    EXPECT_THAT(log, HasSubstr(path));
    EXPECT_EQ(clips_at_path(), c.after);
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(dir.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 077, 0u);
    // The new file is followed from here on: nothing more to notice.
    ::testing::internal::CaptureStderr();
    insert("one more");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    fs::remove(path);
    insert("reset");
    std::lock_guard lock(handle->lock);
    ASSERT_TRUE(exec_bound(handle->conn, "DELETE FROM clips", {}));
  }
}

// Writes to a file that is gone fail (SQLite refuses them once the name no
// longer leads to the file), so the failure says why, once; once the path
// can hold a store again it is opened there.
TEST_F(StoreFileTest, APathThatCannotHoldAStoreIsLoggedOnceAndTriedAgain) {
  insert("before");
  fs::remove(path);
  fs::create_directory(path);  // a folder where the store was
  auto try_insert = [&](const std::string& text) {
    std::lock_guard lock(handle->lock);
    return bool(db_insert_clip(handle->conn, text, "text"));
  };
  ::testing::internal::CaptureStderr();
  try_insert("lost");
  try_insert("lost too");
  const std::string log = ::testing::internal::GetCapturedStderr();
  EXPECT_THAT(log, HasSubstr("cannot be opened again"));
  EXPECT_EQ(log.find("cannot be opened again"), log.rfind("cannot be opened again")) << log;

  fs::remove(path);
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!try_insert("back") && std::chrono::steady_clock::now() < give_up)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(clips_at_path(), std::vector<std::string>{"back"});
}

// A file put at the path that someone else could read is not taken up:
// the copies go on into the connection's own file, and the path is left
// alone. The refusal is logged once.
TEST_F(StoreFileTest, AReplacementThatIsNotTheUsersAloneIsNotTakenUp) {
  struct Case {
    const char* name;
    bool superuser_only;
    std::function<void(const std::string& file)> spoil;
    const char* log;
  };
  const Case cases[] = {
      {"second hard link", false,
       [&](const std::string& file) { fs::create_hard_link(file, (dir / "second-name.db")); },
       "has 2 hard links"},
      {"file of another user", true,
       [](const std::string& file) { ASSERT_EQ(::chown(file.c_str(), 65534, 65534), 0); },
       "belongs to another user"},
  };
  auto try_insert = [&](const std::string& text) {
    std::lock_guard lock(handle->lock);
    return bool(db_insert_clip(handle->conn, text, "text"));
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.superuser_only && ::getuid() != 0) continue;
    insert("before");
    const std::string other = other_store("in the new file");
    c.spoil(other);
    fs::rename(other, path);
    ::testing::internal::CaptureStderr();
    try_insert("lost");
    try_insert("lost too");
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_THAT(log, HasSubstr("was replaced while running and cannot be opened again"));
    EXPECT_THAT(log, HasSubstr(c.log));
    EXPECT_EQ(log.find(c.log), log.rfind(c.log)) << log;
    EXPECT_EQ(clips_at_path(), std::vector<std::string>{"in the new file"});
    // Back to a store of the user's own.
    fs::remove(dir / "second-name.db");
    fs::remove(path);
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!try_insert("back") && std::chrono::steady_clock::now() < give_up)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::lock_guard lock(handle->lock);
    ASSERT_TRUE(exec_bound(handle->conn, "DELETE FROM clips", {}));
  }
}

TEST_F(StoreFileTest, AStoreThatIsNotFollowedIsLeftAlone) {
  auto memory = db_try_open(":memory:");
  ASSERT_TRUE(memory) << memory.error;
  auto unfollowed = make_db_handle(*memory);
  std::lock_guard lock(unfollowed->lock);
  EXPECT_EQ(unfollowed->conn, *memory);
  sqlite3_close(*memory);
}

}  // namespace
}  // namespace corvane::database::testing
