/*
 * Answers folder queries from GLib's view of the user's environment and installs itself as the
 * program's folder facility. Paths are only composed here, not created.
 */
#include "platform/gtk/folders_glib.h"

#include <glib.h>

#include "platform/folders.h"

namespace corvane::platform::gtk {
namespace {

using Path = Result<std::filesystem::path>;

struct GlibFolders final : Folders {
  Path app_data_dir(std::string_view identifier) override {
    const char* base = g_get_user_data_dir();
    if (!base || !*base) return Path::fail("the user has no data folder");
    return Path::ok(std::filesystem::path(base) / std::string(identifier));
  }

  Path downloads_dir() override {
    // GLib gives null when the user's XDG settings name no download folder; the home folder's
    // Downloads then stands in.
    if (const char* dir = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD); dir && *dir)
      return Path::ok(dir);
    const char* home = g_get_home_dir();
    if (!home || !*home) return Path::fail("the user has no home folder");
    return Path::ok(std::filesystem::path(home) / "Downloads");
  }

  std::filesystem::path runtime_dir() override { return g_get_user_runtime_dir(); }
};

}  // namespace

void install_folders() {
  static GlibFolders facility;
  set_folders(&facility);
}

}  // namespace corvane::platform::gtk
