/*
 * Gives each watcher test a store file of its own, a recording enqueue hook and freshly reset
 * process-wide cells. A test puts content on the fake clipboard with copy, runs watcher steps by
 * hand with poll, then reads the results back from the database, the app's events and the queued
 * texts. No watcher loop runs by itself, so a test decides what happens between two steps.
 */
#pragma once
// A watcher over a real store file, with the scripted clock and clipboard and
// fresh watcher memory for every test.

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "clipboard/capture/enqueue_hook.h"
#include "clipboard/capture/kept_clips.h"
#include "clipboard/capture/own_write_record.h"
#include "clipboard/capture/watcher.h"
#include "clipboard/capture/watcher_jobs.h"
#include "clipboard/capture/watcher_memory.h"
#include "clipboard_fixture.h"
#include "database/db_handle.h"
#include "database/open.h"
#include "platform/fake/fake_app.h"

namespace corvane::clipboard {

// Another program holds the store file locked, as `BEGIN EXCLUSIVE` does.
class LockedStore {
 public:
  // SQLite locks between connections, so a second connection in the same process shuts out the
  // watcher's own as another program would.
  explicit LockedStore(const std::filesystem::path& file) {
    sqlite3_open(file.c_str(), &other_);
    sqlite3_exec(other_, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
  }
  // May be called early by a test and again by the destructor; the null pointer makes the second
  // call do nothing.
  void release() {
    if (!other_) return;
    sqlite3_exec(other_, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other_);
    other_ = nullptr;
  }
  ~LockedStore() { release(); }

 private:
  sqlite3* other_ = nullptr;
};

class WatcherTest : public FakeDesktop {
 protected:
  void SetUp() override {
    FakeDesktop::SetUp();
    reset_watcher_memory();
    // The process id and test name keep tests running in parallel out of each other's files.
    dir_ = std::filesystem::temp_directory_path() /
           ("corvane-watcher-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    auto conn = database::db_try_open((dir_ / "corvane.db").string());
    ASSERT_TRUE(conn) << conn.error;
    db_ = database::make_db_handle(*conn);
    // The hook captures this fixture, so TearDown has to remove it before the object goes away.
    set_enqueue_hook(
        [this](sqlite3*, platform::App&, const std::string& text) { enqueued_.push_back(text); });
  }
  void TearDown() override {
    set_enqueue_hook(nullptr);
    stop_watcher_job_runner();
    forget_kept_clips();
    sqlite3_close(db_->conn);
    std::filesystem::remove_all(dir_);
    FakeDesktop::TearDown();
  }

  // Process-wide memory as it is at start, before any baseline.
  void reset_watcher_memory() {
    last_seen_seq().set(0);
    deleted_seq().set(0);
    last_seen_text().set({});
    written_text().set({});
    unmark_written_record();
    last_seen_image_hash().set(0);
    written_image_hash().set(std::nullopt);
    deleted_image_hash().set(std::nullopt);
    // Ten seconds back puts the last event well outside the one-second repeat window, so a test's
    // first copy is not taken for a repeat.
    last_text_event_at().set(clock_.monotonic_now() - std::chrono::seconds(10));
    last_image_event_at().set(clock_.monotonic_now() - std::chrono::seconds(10));
    file_name_run_started_at().set(std::nullopt);
    forget_kept_clips();
    paused_flag = false;
    self_write_flag = false;
    paste_in_progress = false;
  }

  // Another application copies: new content and a new sequence number.
  void copy(std::optional<std::string> text, std::optional<platform::RgbaImage> image = {}) {
    board_.hold(std::move(text), std::move(image));
    // The first copy gets 101. Copying the same text twice still gives two numbers, as two real
    // copies would.
    board_.set_sequence(++seq_);
  }

  void poll(int times = 1) {
    // loop_ carries the watcher's state from one step to the next, so several calls act like one
    // continuing loop.
    for (int i = 0; i < times; ++i) clipboard_watch_step(app_, db_, loop_);
  }

  // Content and category of every clip, oldest first.
  std::vector<std::pair<std::string, std::string>> clips() {
    std::vector<std::pair<std::string, std::string>> out;
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db_->conn, "SELECT content, category FROM clips ORDER BY id", -1, &stmt,
                       nullptr);
    // SQLite's text pointers last only until the next step; building the strings here copies them
    // in time.
    while (sqlite3_step(stmt) == SQLITE_ROW)
      out.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)),
                       reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1)));
    sqlite3_finalize(stmt);
    return out;
  }

  std::vector<std::string> clip_texts() {
    std::vector<std::string> out;
    for (auto& [content, category] : clips()) out.push_back(content);
    return out;
  }

  std::size_t clips_changed() { return app_.events_named("clips-changed").size(); }

  std::filesystem::path dir_;
  database::DbHandle db_;
  platform::fake::FakeApp app_;
  WatchLoopState loop_;
  // Starts above zero because 0 is not recorded as a last seen number.
  std::uint32_t seq_ = 100;
  std::vector<std::string> enqueued_;
};

}  // namespace corvane::clipboard
