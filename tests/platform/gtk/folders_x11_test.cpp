/*
 * Checks the app data and downloads folders against the test session's own data, config and home
 * directories.
 */
#include <glib.h>
#include <gtest/gtest.h>

#include <fstream>

#include "platform/folders.h"
#include "x_session.h"

namespace corvane::testing {
namespace {

using platform::folders;

TEST(Folders, AppDataIsTheXdgDataHomeWithTheIdentifier) {
  auto dir = folders().app_data_dir("com.corvane.app");
  ASSERT_TRUE(dir) << dir.error;
  EXPECT_EQ(*dir, std::filesystem::path(session_dir()) / "data" / "com.corvane.app");
  EXPECT_FALSE(folders().runtime_dir().empty());
}

TEST(Folders, DownloadsIsTheXdgUserFolderElseHomeDownloads) {
  // Asked before user-dirs.dirs is written below, so this sees the fallback.
  auto fallback = folders().downloads_dir();
  ASSERT_TRUE(fallback) << fallback.error;
  EXPECT_EQ(*fallback, std::filesystem::path(session_dir()) / "home" / "Downloads");

  std::ofstream(session_dir() + "/config/user-dirs.dirs")
      << "XDG_DOWNLOAD_DIR=\"$HOME/Fetched Files\"\n";
  // GLib caches the user folders after the first lookup; without the reload the new file would go
  // unnoticed.
  g_reload_user_special_dirs_cache();
  auto configured = folders().downloads_dir();
  ASSERT_TRUE(configured) << configured.error;
  EXPECT_EQ(*configured, std::filesystem::path(session_dir()) / "home" / "Fetched Files");
}

}  // namespace
}  // namespace corvane::testing
