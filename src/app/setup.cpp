#include "app/setup.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "app/app_icon.h"
#include "app/db_state.h"
#include "base/detached_thread.h"
#include "base/log.h"
#include "clipboard/capture/watcher.h"
#include "clipboard/capture/watcher_jobs.h"
#include "clipboard/capture/watcher_memory.h"
#include "database/open.h"
#include "database/setting_keys.h"
#include "database/settings.h"
#include "platform/folders.h"
#include "platform/framework/fatal.h"
#include "platform/framework/single_instance.h"
#include "platform/framework/state.h"
#include "platform/window.h"

namespace corvane::app {
namespace {

namespace fs = std::filesystem;

constexpr const char* kIdentifier = "com.corvane.app";
constexpr const char* kDatabaseFile = "corvane.db";

[[noreturn]] void stop(const std::string& text) { platform::stop_start_up(text, 1); }

// True for a folder of this user that nobody else may write into.
bool private_folder(const fs::path& dir) {
  struct stat st {};
  return !dir.empty() && ::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) &&
         st.st_uid == ::getuid() && (st.st_mode & 022) == 0;
}

// An earlier version kept its store outside the data folder; bring it over
// once when the data folder has none. Only from the user's own runtime
// folder, only a regular file of this user and never through a link: a
// store someone else planted is not adopted. Every error here is ignored.
void copy_legacy_store(const fs::path& db_path, const fs::path& legacy_dir) {
  std::error_code ec;
  if (fs::exists(fs::symlink_status(db_path, ec))) return;
  if (!private_folder(legacy_dir)) return;
  const fs::path legacy = legacy_dir / kDatabaseFile;
  int in = ::open(legacy.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (in < 0) return;
  struct stat st {};
  if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::getuid()) {
    ::close(in);
    return;
  }
  int out = ::open(db_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  bool copied = out >= 0;
  char buf[1 << 16];
  for (ssize_t n; copied && (n = ::read(in, buf, sizeof buf)) != 0;) {
    if (n < 0 && errno == EINTR) continue;
    copied = n > 0 && ::write(out, buf, std::size_t(n)) == n;
  }
  ::close(in);
  if (out >= 0 && ::close(out) != 0) copied = false;
  if (out >= 0 && !copied) ::unlink(db_path.c_str());
}

// What a request of a later start runs; none before the set-up step.
std::atomic<std::function<void()>*> later_start_show{nullptr};

// The store that capture runs on, from its start on (UI thread only).
database::DbHandle capture_db;

}  // namespace

// The history is the user's alone: the folder is made 0700 (and one an
// earlier start made readable to others is closed), and a folder that
// belongs to another user is not used at all.
fs::path app_data_folder() {
  auto dir = platform::folders().app_data_dir(kIdentifier);
  if (!dir) stop("failed to resolve app data directory");
  std::error_code ec;
  fs::create_directories(dir->parent_path(), ec);
  if (::mkdir(dir->c_str(), 0700) != 0 && errno != EEXIST)
    stop("failed to create app data directory");
  struct stat st {};
  if (::stat(dir->c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
    stop("failed to create app data directory");
  if (st.st_uid != ::getuid())
    stop("the app data directory " + dir->string() + " belongs to another user");
  if ((st.st_mode & 077) != 0) ::chmod(dir->c_str(), st.st_mode & 0700);
  return *dir;
}

fs::path instance_socket() {
  return platform::instance_socket(platform::folders().runtime_dir(), app_data_folder());
}

void claim_or_hand_over() {
  const fs::path dir = app_data_folder();
  const fs::path socket = instance_socket();
  // A holder that is still starting or is just ending does not answer yet:
  // ask again, and take the folder once it lets go.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  for (;;) {
    auto claim = platform::claim_data_folder(dir);
    if (!claim) stop("failed to lock app data directory: " + claim.error);
    if (*claim) break;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    const auto heard = platform::ask_running_instance_to_show(
        socket, std::max(left, std::chrono::milliseconds(1)));
    if (heard == platform::HandOver::shown) {
      std::fflush(nullptr);
      _exit(0);
    }
    if (heard == platform::HandOver::silent || std::chrono::steady_clock::now() >= deadline)
      stop("Corvane is already running on this data folder, but it did not answer.");
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  // Listening from now on, so a later start never waits for this one's
  // set-up; the dashboard comes up by itself until that is done.
  auto listening = platform::listen_for_later_starts(socket, [] {
    if (auto* show = later_start_show.load()) (*show)();
  });
  if (!listening) log_line("later starts cannot reach this one: " + listening.error);
}

void start_capture(platform::App& app) {
  const fs::path dir = app_data_folder();
  const fs::path db_path = dir / kDatabaseFile;
  copy_legacy_store(db_path, platform::folders().runtime_dir());

  auto db = database::make_db_handle(database::db_open(db_path.string()), db_path.string());
  {
    std::lock_guard lock(db->lock);
    if (!database::db_set_setting(db->conn, database::keys::kClipboardPaused, "false"))
      stop("failed to set setting");
  }
  clipboard::paused_flag.exchange(false);
  // The watcher takes the clipboard baseline itself when it starts, so the
  // UI thread never waits on a slow clipboard owner; commands that read the
  // clipboard queue for it from now on.
  clipboard::become_watcher_job_runner();

  platform::manage(std::make_shared<DbState>(DbState{db}));
  capture_db = db;

  try {
    std::thread([&app, db] {
      platform::name_this_thread("clip-watcher");
      clipboard::clipboard_watcher_thread(app, db);
    }).detach();
  } catch (const std::system_error&) {
    stop("failed to spawn thread");
  }
}

Status setup_app(platform::App& app, const SetupHooks& hooks) {
  // Capture normally started before the windows did.
  if (!capture_db) start_capture(app);

  if (hooks.show_dashboard)
    later_start_show.store(
        new std::function<void()>([&app, show = hooks.show_dashboard] { app.post_to_ui(show); }));

  // Fails only for a window already closed, which no click can reach.
  if (auto popup = platform::window("popup")) (void)popup->set_ignore_cursor_events(true);
  if (hooks.register_shortcuts) hooks.register_shortcuts(app, capture_db);
  if (hooks.start_update_task) hooks.start_update_task(app);

  platform::TrayIconOptions tray;
  tray.id = kIdentifier;
  tray.tooltip = "Corvane";
  tray.icon = default_window_icon();
  auto placed = platform::tray().create(
      tray, hooks.tray_handler ? hooks.tray_handler : [](const platform::TrayEvent&) {});
  if (!placed) return Status::fail(placed.error);
  if (*placed == platform::TrayPlace::Nowhere && hooks.no_notification_area)
    hooks.no_notification_area();
  return ok_status();
}

}  // namespace corvane::app
