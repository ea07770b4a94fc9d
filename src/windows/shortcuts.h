#pragma once
// The two global shortcuts: the popup shortcut (always registered) and the
// paste-next shortcut (only while the paste queue is on), their settings,
// the clash test between them and the debounced press handlers.

#include <optional>
#include <string>
#include <string_view>

#include <sqlite3.h>

#include "database/db_handle.h"
#include "platform/app.h"
#include "platform/hotkeys.h"

namespace corvane::windows {

// Rebuilds the registered set from the settings: unregisters everything,
// then registers the popup shortcut and, when the queue is on, the
// paste-next shortcut. Never fails; takes the store lock itself, so callers
// must not hold it.
void register_shortcuts(platform::App& app, const database::DbHandle& db);

// The paste-next text: the stored one unless missing or blank.
std::string load_paste_queue_shortcut(sqlite3* conn);

// True when both texts parse and name the same modifiers and key.
bool same_hotkey(std::string_view a, std::string_view b);

// Press handlers. The popup press toggles the popup unless it comes within
// 260 ms of the last accepted press; the paste-next press asks the worker.
void handle_popup_shortcut(platform::App& app, platform::HotkeyState state);
void handle_paste_next_shortcut(platform::App& app, platform::HotkeyState state);

// Commands.
std::string get_shortcut(const database::DbHandle& db);
Status update_shortcut(platform::App& app, const database::DbHandle& db,
                       const std::string& shortcut_str);
std::string get_paste_queue_shortcut(const database::DbHandle& db);
Result<std::string> update_paste_queue_shortcut(platform::App& app, const database::DbHandle& db,
                                                const std::optional<std::string>& shortcut_str);

}  // namespace corvane::windows
