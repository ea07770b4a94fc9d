#include "app/setup.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "app/app_context.h"
#include "app/db_state.h"
#include "clipboard/watcher.h"
#include "clipboard/watcher_jobs.h"
#include "clipboard/watcher_memory.h"
#include "database/open.h"
#include "database/settings.h"
#include "platform/folders.h"
#include "platform/state.h"
#include "platform/window.h"

namespace corvane::app {
namespace {

namespace fs = std::filesystem;

constexpr const char* kIdentifier = "com.corvane.app";
constexpr const char* kDatabaseFile = "corvane.db";

[[noreturn]] void stop(const std::string& text) {
  std::fprintf(stderr, "%s\n", text.c_str());
  std::fflush(nullptr);
  _exit(1);
}

// An earlier version kept its store in the temporary folder; bring it over
// once when the data folder has none. Every error here is ignored.
void copy_legacy_store(const fs::path& db_path, const fs::path& legacy_path) {
  std::error_code ec;
  if (fs::exists(fs::symlink_status(db_path, ec))) return;
  if (!fs::exists(fs::status(legacy_path, ec))) return;
  fs::copy_file(legacy_path, db_path, ec);
}

}  // namespace

Status setup_app(platform::App& app, const SetupHooks& hooks) {
  auto dir = platform::folders().app_data_dir(kIdentifier);
  if (!dir) stop("failed to resolve app data directory");
  std::error_code ec;
  fs::create_directories(*dir, ec);
  if (ec || !fs::is_directory(*dir)) stop("failed to create app data directory");

  const fs::path db_path = *dir / kDatabaseFile;
  copy_legacy_store(db_path, platform::folders().temp_dir() / kDatabaseFile);

  auto db = database::make_db_handle(database::db_open(db_path.string()));
  {
    std::lock_guard lock(db->lock);
    if (!database::db_set_setting(db->conn, "clipboard_paused", "false"))
      stop("failed to set setting");
  }
  clipboard::paused_flag.exchange(false);
  // The watcher takes the clipboard baseline itself when it starts, so the
  // UI thread never waits on a slow clipboard owner; commands that read the
  // clipboard queue for it from now on.
  clipboard::become_watcher_job_runner();

  platform::manage(std::make_shared<DbState>(DbState{db}));

  try {
    std::thread([&app, db] { clipboard::clipboard_watcher_thread(app, db); }).detach();
  } catch (const std::system_error&) {
    stop("failed to spawn thread");
  }

  if (auto popup = platform::window("popup")) popup->set_ignore_cursor_events(true);
  if (hooks.register_shortcuts) hooks.register_shortcuts(app, db);
  if (hooks.start_update_task) hooks.start_update_task(app);

  platform::TrayIconOptions tray;
  tray.id = kIdentifier;
  tray.tooltip = "Corvane";
  tray.icon = default_window_icon();
  return platform::tray().create(
      tray, hooks.tray_handler ? hooks.tray_handler : [](const platform::TrayEvent&) {});
}

}  // namespace corvane::app
