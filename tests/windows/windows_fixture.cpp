/*
 * Swaps the platform's services for fakes before each test and takes them out afterwards, next to
 * a real database in a temporary folder. The platform holds pointers to the fixture's members, so
 * TearDown must reset them before the fixture goes away. Started threads are queued and run later
 * on the test's own thread.
 */
#include "windows/windows_fixture.h"

#include <chrono>

#include "base/detached_thread.h"
#include "clipboard/paste/paste_queue.h"
#include "clipboard/paste/universal_paste.h"
#include "database/open.h"
#include "database/settings.h"
#include "platform/app.h"
#include "platform/clipboard.h"
#include "platform/clock.h"
#include "platform/hotkeys.h"
#include "platform/monitors.h"
#include "platform/synthetic_keys.h"
#include "platform/window.h"
#include "windows/shortcuts.h"

namespace corvane::windows::testing {

void WindowsTest::SetUp() {
  // The debounce stamps live for the process: each test starts a day later
  // than the one before, so earlier stamps never reach into it.
  static int day = 0;
  // The clock is new for each test, so the offset grows: 24 hours for the first, 48 for the
  // second.
  clock.set_wall(clock.wall_now() + std::chrono::hours(24) * ++day);
  platform::set_clock(&clock);
  platform::set_app(&app);
  platform::set_monitors(&monitors);
  platform::set_hotkeys(&hotkeys);
  platform::set_synthetic_keys(&keys);
  platform::set_clipboard(&board);
  platform::clear_windows();
  // Returning true reports the thread as started although it is only queued.
  platform::set_thread_starter([this](std::function<void()> fn) {
    threads.push_back(std::move(fn));
    return true;
  });
  clipboard::empty_paste_queue();
  clipboard::set_queue_switch_hook(register_shortcuts);

  dir = std::filesystem::temp_directory_path() /
        ("corvane-windows-" + std::to_string(::getpid()) + "-" + std::to_string(day));
  std::filesystem::create_directories(dir);
  db = database::make_db_handle(database::db_open((dir / "corvane.db").string()));
}

void WindowsTest::TearDown() {
  // Closed before the folder is removed, since some systems refuse to delete an open file.
  sqlite3_close(db->conn);
  std::filesystem::remove_all(dir);
  platform::set_thread_starter(nullptr);
  clipboard::set_queue_switch_hook(nullptr);
  platform::clear_windows();
  platform::set_clipboard(nullptr);
  platform::set_synthetic_keys(nullptr);
  platform::set_hotkeys(nullptr);
  platform::set_monitors(nullptr);
  platform::set_app(nullptr);
  platform::set_clock(nullptr);
}

void WindowsTest::run_threads() {
  // The list is moved out first because a function may start another thread, which then waits for
  // the next call.
  auto started = std::move(threads);
  threads.clear();
  for (auto& fn : started) fn();
  app.run_posted();
}

void WindowsTest::set_setting(const std::string& key, const std::string& value) {
  // A failed assertion leaves only this helper; the calling test carries on.
  ASSERT_TRUE(database::db_set_setting(db->conn, key, value));
}

std::vector<std::string> WindowsTest::event_names() {
  std::vector<std::string> names;
  for (const auto& e : app.emitted) names.push_back(e.event);
  return names;
}

std::shared_ptr<platform::fake::FakeWindow> WindowsTest::add_window(const std::string& label) {
  return platform::fake::add_fake_window(label);
}

}  // namespace corvane::windows::testing
