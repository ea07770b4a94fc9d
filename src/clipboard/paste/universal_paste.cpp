/*
 * Stores the switch under the store lock, then, with the lock released, empties the queue if
 * turned off, runs the installed hook and emits both events.
 */
#include "clipboard/paste/universal_paste.h"

#include "base/event_names.h"
#include "clipboard/paste/paste_queue.h"
#include "database/setting_keys.h"
#include "database/settings.h"

namespace corvane::clipboard {

namespace {
// Empty until installed; a switch made before then still stores and emits.
QueueSwitchHook queue_switch_hook;
}  // namespace

void set_queue_switch_hook(QueueSwitchHook hook) { queue_switch_hook = std::move(hook); }

bool get_universal_paste(const database::DbHandle& db) {
  std::lock_guard lock(db->lock);
  return database::db_setting_is_true(db->conn, database::keys::kUniversalPaste);
}

Status set_universal_paste(platform::App& app, const database::DbHandle& db, bool enable) {
  {
    // Held for this block only, so the hook, which receives `db`, can take the lock itself.
    std::lock_guard lock(db->lock);
    Status s = database::db_set_setting(db->conn, database::keys::kUniversalPaste,
                                        enable ? "true" : "false");
    if (!s) return s;
  }
  if (!enable) empty_paste_queue();
  if (queue_switch_hook) queue_switch_hook(app, db);
  app.emit(events::kQueueUpdated, nullptr);
  app.emit(events::kUniversalPasteChanged, {{"enabled", enable}});
  return ok_status();
}

}  // namespace corvane::clipboard
