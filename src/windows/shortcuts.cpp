#include "windows/shortcuts.h"

#include <atomic>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <mutex>

#include "base/event_names.h"
#include "base/log.h"
#include "clipboard/paste/paste_worker.h"
#include "clipboard/unicode_text.h"
#include "database/setting_keys.h"
#include "database/settings.h"
#include "platform/clock.h"
#include "windows/popup_window.h"

namespace corvane::windows {
namespace {

constexpr std::int64_t kPopupDebounceMs = 260;

// What `get_shortcut` answers while no popup shortcut is stored: the default
// hotkey in the lower-case spelling the settings page has always been shown.
constexpr const char* kDefaultPopupShortcutShown = "ctrl+shift+b";

constexpr const char* kUsedByQueue =
    "That shortcut is used by the Universal Paste Queue. Pick a different one.";
constexpr const char* kUsedByPopup = "That shortcut already opens Corvane. Pick a different one.";

// A global hotkey without Ctrl, Alt or Super takes that key from every
// program; with Shift alone it takes a capital letter.
constexpr const char* kShiftAlone = "Shift alone is not enough: include Ctrl, Alt or Win.";
constexpr const char* kNoModifier = "A shortcut needs Ctrl, Alt or Win.";

std::atomic<std::uint64_t> popup_shortcut_last_ms{0};

// Blank by Unicode White_Space, as the clipboard code reads it: a stored
// U+00A0 or U+3000 is as empty as a space.
bool is_blank(std::string_view s) { return clipboard::trim_white_space(s).empty(); }

platform::Hotkey parse_or(std::string_view text, std::string_view fallback) {
  auto parsed = platform::parse_hotkey(text);
  return parsed ? *parsed : *platform::parse_hotkey(fallback);
}

Status check_modifiers(const platform::Hotkey& hotkey) {
  if (hotkey.modifiers & (platform::kControl | platform::kAlt | platform::kSuper))
    return ok_status();
  return Status::fail(hotkey.modifiers & platform::kShift ? kShiftAlone : kNoModifier);
}

// What the rebuild of the registered set gave for each shortcut.
struct Registration {
  Status popup;
  Status paste_next;
};

// Unregisters everything, then registers the popup shortcut and, while the
// queue is on, the paste-next shortcut.
Registration rebuild_shortcuts(platform::App& app, const database::DbHandle& db) {
  std::string popup_text;
  std::string paste_text;
  bool queue_on = false;
  {
    std::lock_guard lock(db->lock);
    popup_text = database::db_get_setting(db->conn, database::keys::kShortcut)
                     .value_or(database::kDefaultPopupShortcut);
    queue_on = database::db_setting_is_true(db->conn, database::keys::kUniversalPaste);
    paste_text = load_paste_queue_shortcut(db->conn);
  }
  auto& keys = platform::hotkeys();
  (void)keys.unregister_all();

  platform::App* a = &app;
  Registration r;
  r.popup = keys.register_hotkey(parse_or(popup_text, database::kDefaultPopupShortcut),
                                 [a](platform::HotkeyState s) { handle_popup_shortcut(*a, s); });
  if (!queue_on) return r;
  r.paste_next =
      keys.register_hotkey(parse_or(paste_text, database::kDefaultPasteNextShortcut),
                           [a](platform::HotkeyState st) { handle_paste_next_shortcut(*a, st); });
  if (!r.paste_next) log_exact("Failed to register paste next shortcut: " + r.paste_next.error);
  return r;
}

// Puts a setting back as it was before a change: the old text, or no row.
void restore_setting(const database::DbHandle& db, std::string_view key,
                     const std::optional<std::string>& old) {
  std::lock_guard lock(db->lock);
  if (old)
    (void)database::db_set_setting(db->conn, key, *old);
  else
    (void)database::db_remove_setting(db->conn, key);
}

// Registers again after `key` was stored; when the shortcut it names cannot
// be grabbed, the old value and the old grab come back and the grab's
// failure is answered.
Status register_or_restore(platform::App& app, const database::DbHandle& db, std::string_view key,
                           const std::optional<std::string>& old, Status Registration::*which) {
  Registration r = rebuild_shortcuts(app, db);
  if (r.*which) return ok_status();
  restore_setting(db, key, old);
  (void)rebuild_shortcuts(app, db);
  return r.*which;
}

}  // namespace

std::string load_paste_queue_shortcut(sqlite3* conn) {
  auto stored = database::db_get_setting(conn, database::keys::kPasteQueueShortcut);
  if (!stored || is_blank(*stored)) return database::kDefaultPasteNextShortcut;
  return *stored;
}

bool same_hotkey(std::string_view a, std::string_view b) {
  auto pa = platform::parse_hotkey(a);
  auto pb = platform::parse_hotkey(b);
  return pa && pb && *pa == *pb;
}

void register_shortcuts(platform::App& app, const database::DbHandle& db) {
  (void)rebuild_shortcuts(app, db);
}

void handle_popup_shortcut(platform::App& app, platform::HotkeyState state) {
  if (state == platform::HotkeyState::Released) return;
  auto now = static_cast<std::uint64_t>(platform::unix_millis_now());
  std::uint64_t last = popup_shortcut_last_ms.load();
  std::int64_t elapsed = now > last ? static_cast<std::int64_t>(now - last) : 0;
  if (elapsed < kPopupDebounceMs) return;
  popup_shortcut_last_ms.store(now);
  toggle_popup(app);
}

void handle_paste_next_shortcut(platform::App& app, platform::HotkeyState state) {
  if (state == platform::HotkeyState::Released) return;
  clipboard::request_paste_next(app);
}

std::string get_shortcut(const database::DbHandle& db) {
  std::lock_guard lock(db->lock);
  return database::db_get_setting(db->conn, database::keys::kShortcut)
      .value_or(kDefaultPopupShortcutShown);
}

std::string get_paste_queue_shortcut(const database::DbHandle& db) {
  std::lock_guard lock(db->lock);
  return load_paste_queue_shortcut(db->conn);
}

Status update_shortcut(platform::App& app, const database::DbHandle& db,
                       const std::string& shortcut_str) {
  auto parsed = platform::parse_hotkey(shortcut_str);
  if (!parsed) return Status::fail(parsed.error);
  if (Status s = check_modifiers(*parsed); !s) return s;
  std::optional<std::string> old;
  {
    std::lock_guard lock(db->lock);
    if (same_hotkey(shortcut_str, load_paste_queue_shortcut(db->conn)))
      return Status::fail(kUsedByQueue);
    old = database::db_get_setting(db->conn, database::keys::kShortcut);
    if (Status s = database::db_set_setting(db->conn, database::keys::kShortcut, shortcut_str); !s)
      return s;
  }
  if (Status s = register_or_restore(app, db, database::keys::kShortcut, old, &Registration::popup);
      !s)
    return s;
  app.emit(events::kShortcutChanged, {{"shortcut", shortcut_str}});
  return ok_status();
}

Result<std::string> update_paste_queue_shortcut(platform::App& app, const database::DbHandle& db,
                                                const std::optional<std::string>& shortcut_str) {
  std::string text = shortcut_str && !is_blank(*shortcut_str) ? *shortcut_str
                                                              : database::kDefaultPasteNextShortcut;
  auto parsed = platform::parse_hotkey(text);
  if (!parsed) return fail(parsed.error);
  if (Status s = check_modifiers(*parsed); !s) return fail(s.error);
  std::optional<std::string> old;
  bool queue_on = false;
  {
    std::lock_guard lock(db->lock);
    std::string popup_text = database::db_get_setting(db->conn, database::keys::kShortcut)
                                 .value_or(database::kDefaultPopupShortcut);
    if (same_hotkey(text, popup_text)) return fail(kUsedByPopup);
    old = database::db_get_setting(db->conn, database::keys::kPasteQueueShortcut);
    queue_on = database::db_setting_is_true(db->conn, database::keys::kUniversalPaste);
    if (Status s = database::db_set_setting(db->conn, database::keys::kPasteQueueShortcut, text);
        !s)
      return fail(s.error);
  }
  // Only a queue that is on holds the grab; otherwise the text waits for it.
  if (queue_on) {
    if (Status s = register_or_restore(app, db, database::keys::kPasteQueueShortcut, old,
                                       &Registration::paste_next);
        !s)
      return fail(s.error);
  } else {
    register_shortcuts(app, db);
  }
  app.emit(events::kPasteQueueShortcutChanged, {{"shortcut", text}});
  return Result<std::string>::ok(text);
}

}  // namespace corvane::windows
