#include "clipboard/paste/universal_paste.h"

#include "clipboard/paste/paste_queue.h"
#include "database/settings.h"

namespace corvane::clipboard {

namespace {
QueueSwitchHook queue_switch_hook;
}  // namespace

void set_queue_switch_hook(QueueSwitchHook hook) { queue_switch_hook = std::move(hook); }

bool get_universal_paste(const database::DbHandle& db) {
  std::lock_guard lock(db->lock);
  return database::db_setting_is_true(db->conn, "universal_paste");
}

Status set_universal_paste(platform::App& app, const database::DbHandle& db, bool enable) {
  {
    std::lock_guard lock(db->lock);
    Status s = database::db_set_setting(db->conn, "universal_paste", enable ? "true" : "false");
    if (!s) return s;
  }
  if (!enable) empty_paste_queue();
  if (queue_switch_hook) queue_switch_hook(app, db);
  app.emit("queue-updated", nullptr);
  app.emit("universal-paste-changed", {{"enabled", enable}});
  return ok_status();
}

}  // namespace corvane::clipboard
