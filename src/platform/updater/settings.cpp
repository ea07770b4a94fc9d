/*
 * Hands out updater settings by value under one mutex: the installed override if there is one,
 * otherwise values built afresh from the build's macros.
 */
#include "platform/updater/settings.h"

#include <mutex>
#include <optional>

namespace corvane::platform::updater {
namespace {

std::mutex settings_lock;
// Empty while the compiled-in settings are in force.
std::optional<UpdaterSettings> installed_settings;

}  // namespace

UpdaterSettings compiled_updater_settings() {
  UpdaterSettings s;
  s.endpoints = {CORVANE_UPDATE_ENDPOINT};
  s.pubkey = CORVANE_UPDATE_PUBKEY;
  s.windows_install_mode = "passive";
  s.install_kind = CORVANE_INSTALL_KIND;
  return s;
}

UpdaterSettings updater_settings() {
  std::lock_guard lock(settings_lock);
  // Copied while the lock is held, so later changes don't reach settings already handed out.
  return installed_settings ? *installed_settings : compiled_updater_settings();
}

void set_updater_settings(UpdaterSettings s) {
  std::lock_guard lock(settings_lock);
  installed_settings = std::move(s);
}

void reset_updater_settings() {
  std::lock_guard lock(settings_lock);
  installed_settings.reset();
}

}  // namespace corvane::platform::updater
