/*
 * Switches capture through the shared `paused_flag`, which the watcher reads on each pass, then
 * saves the choice under the store lock and, once saved, announces it in two events.
 */
#include "clipboard/capture/pause.h"

#include <mutex>

#include "base/event_names.h"
#include "clipboard/capture/baseline.h"
#include "clipboard/capture/watcher_memory.h"
#include "database/setting_keys.h"
#include "database/settings.h"

namespace corvane::clipboard {

Result<bool> set_clipboard_paused(platform::App& app, const database::DbHandle& db, bool paused) {
  const bool was_paused = paused_flag.load();
  paused_flag.exchange(paused);
  Status stored;
  {
    std::lock_guard lock(db->lock);
    stored = database::db_set_setting(db->conn, database::keys::kClipboardPaused,
                                      paused ? "true" : "false");
  }
  if (!stored) return fail(stored.error);
  // Only a step from paused to running takes a baseline; a repeated resume would otherwise mark a
  // copy not yet captured as seen.
  if (was_paused && !paused) reset_clipboard_baseline();
  app.emit(events::kClipboardPausedChanged, {{"paused", paused}});
  app.emit(events::kSettingsChanged, {{"kind", "disabled"}, {"disabled", paused}});
  return Result<bool>::ok(paused);
}

bool get_clipboard_paused() { return paused_flag.load(); }

}  // namespace corvane::clipboard
