/*
 * Installs the process-wide state that command tests run on and lets them call commands as a page
 * does. SetUp puts the fakes in place and registers the store as managed state; TearDown waits for
 * the self-write timer and then takes everything out again. In between, call goes through
 * dispatch_command and collects the answer, while the SQL helpers work on the same store directly,
 * past the commands.
 */
#include "app/capture_commands_fixture.h"

#include <unistd.h>

#include <chrono>
#include <memory>
#include <thread>

#include "app/db_state.h"
#include "app/dispatch.h"
#include "clipboard/capture/watcher_memory.h"
#include "platform/app.h"
#include "platform/clipboard.h"
#include "platform/clock.h"
#include "platform/folders.h"
#include "platform/framework/state.h"
#include "platform/reveal.h"

namespace corvane::app::testing {
namespace {

std::filesystem::path fresh_root() {
  // The process id keeps test programs that run at once apart, and the counter does so for the
  // fixtures within one.
  static int n = 0;
  return std::filesystem::temp_directory_path() /
         ("corvane-capture-" + std::to_string(::getpid()) + "-" + std::to_string(++n));
}

}  // namespace

// The class declares root before folders, so root already has its value when folders is built from
// it.
CaptureCommandsTest::CaptureCommandsTest() : root(fresh_root()), folders(root) {}

void CaptureCommandsTest::SetUp() {
  WatcherTest::SetUp();
  platform::set_app(&app_);
  platform::set_folders(&folders);
  platform::set_reveal(&reveal);
  std::filesystem::remove_all(root);
  std::filesystem::create_directories(root / "Downloads");
  platform::clear_managed_state();
  platform::manage(std::make_shared<DbState>(DbState{db_}));
}

void CaptureCommandsTest::TearDown() {
  // Has to come first, while everything the timer thread may use is still in place.
  await_self_write_cleared();
  platform::clear_managed_state();
  std::filesystem::remove_all(root);
  platform::set_reveal(nullptr);
  platform::set_folders(nullptr);
  platform::set_app(nullptr);
  WatcherTest::TearDown();
}

Answer CaptureCommandsTest::call(const std::string& name, nlohmann::json args) {
  // Shared with the responder, because a queued task may answer after this function has returned.
  auto answer = std::make_shared<Answer>();
  platform::CommandCall c{"main", name, std::move(args),
                          platform::Responder([answer](bool ok, nlohmann::json value) {
                            answer->answered = true;
                            answer->ok = ok;
                            answer->value = std::move(value);
                          })};
  answer->handled = dispatch_command(c);
  // A copy of the state at this moment: a command still waiting in its task shows answered as
  // false, even if it answers later.
  return *answer;
}

std::string CaptureCommandsTest::rejection(const std::string& name, nlohmann::json args) {
  Answer a = call(name, std::move(args));
  // EXPECT does not stop the helper, so a call that wrongly succeeded still returns its value as
  // text.
  EXPECT_TRUE(a.answered && !a.ok) << name << " answered " << a.value.dump();
  return a.value.is_string() ? a.value.get<std::string>() : a.value.dump();
}

std::int64_t CaptureCommandsTest::insert_clip(const std::string& content,
                                              const std::string& category) {
  sqlite3_stmt* stmt = nullptr;
  sqlite3_prepare_v2(db_->conn, "INSERT INTO clips (content, category) VALUES (?, ?)", -1, &stmt,
                     nullptr);
  // The explicit length stores content with zero bytes whole, and SQLITE_TRANSIENT makes SQLite
  // take its own copy.
  sqlite3_bind_text(stmt, 1, content.data(), static_cast<int>(content.size()), SQLITE_TRANSIENT);
  sqlite3_bind_text(stmt, 2, category.data(), static_cast<int>(category.size()), SQLITE_TRANSIENT);
  EXPECT_EQ(sqlite3_step(stmt), SQLITE_DONE);
  sqlite3_finalize(stmt);
  return sqlite3_last_insert_rowid(db_->conn);
}

void CaptureCommandsTest::exec(const std::string& sql) {
  char* error = nullptr;
  ASSERT_EQ(sqlite3_exec(db_->conn, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK)
      << (error ? error : "");
}

std::optional<std::string> CaptureCommandsTest::query_text(const std::string& sql) {
  sqlite3_stmt* stmt = nullptr;
  std::optional<std::string> out;
  // Reads the first column of the first row; a failed statement, no row and NULL all give nullopt.
  if (sqlite3_prepare_v2(db_->conn, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK &&
      sqlite3_step(stmt) == SQLITE_ROW && sqlite3_column_type(stmt, 0) != SQLITE_NULL)
    out = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
  sqlite3_finalize(stmt);
  return out;
}

std::int64_t CaptureCommandsTest::clip_count() {
  // -1 stands for a failed query, as no real count can equal it.
  return std::stoll(query_text("SELECT COUNT(*) FROM clips").value_or("-1"));
}

std::size_t CaptureCommandsTest::events(const std::string& name) {
  return app_.events_named(name).size();
}

void CaptureCommandsTest::await_self_write_cleared() {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (clipboard::self_write_flag.load() && std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  // The timer thread clears the flag as its very last step.
  std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

}  // namespace corvane::app::testing
