/*
 * Carries out the island's requests on the windows, the clipboard and the settings store. The
 * on/off choice lives both in the store and in notch_island_flag, and get_notch_island answers
 * from the flag alone, without taking the store lock.
 */
#include "notch/actions.h"

#include <mutex>

#include "clipboard/paste/write_back.h"
#include "database/setting_keys.h"
#include "database/settings.h"
#include "platform/window.h"

namespace corvane::notch {

std::atomic<bool> notch_island_flag{true};

void notch_open(std::string_view target, const std::function<void()>& show_settings) {
  if (target == "settings") {
    show_settings();
    return;
  }
  if (auto main = platform::window("main")) {
    (void)main->show();
    (void)main->set_focus();
  }
}

Status notch_copy_clip(const database::DbHandle& db, std::int64_t id) {
  return clipboard::copy_clip_by_id(db, id);
}

Status set_notch_island(const database::DbHandle& db, bool enable) {
  // The lambda bounds the lock to the database write, so it is released before the flag changes.
  Status s = [&] {
    std::lock_guard lock(db->lock);
    return database::db_set_setting(db->conn, database::keys::kNotchIsland,
                                    enable ? "true" : "false");
  }();
  if (s) notch_island_flag.store(enable);
  return s;
}

std::array<bool, 2> get_notch_island() { return {false, notch_island_flag.load()}; }

}  // namespace corvane::notch
