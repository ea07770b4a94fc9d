#include "windows/shortcuts.h"

#include <atomic>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <mutex>

#include "clipboard/paste_worker.h"
#include "database/settings.h"
#include "platform/clock.h"
#include "windows/popup_window.h"

namespace corvane::windows {
namespace {

constexpr std::int64_t kPopupDebounceMs = 260;

constexpr const char* kUsedByQueue =
    "That shortcut is used by the Universal Paste Queue. Pick a different one.";
constexpr const char* kUsedByPopup = "That shortcut already opens Corvane. Pick a different one.";

std::atomic<std::uint64_t> popup_shortcut_last_ms{0};

bool is_blank(std::string_view s) {
  for (char c : s)
    if (!std::isspace(static_cast<unsigned char>(c))) return false;
  return true;
}

platform::Hotkey parse_or(std::string_view text, std::string_view fallback) {
  auto parsed = platform::parse_hotkey(text);
  return parsed ? *parsed : *platform::parse_hotkey(fallback);
}

}  // namespace

std::string load_paste_queue_shortcut(sqlite3* conn) {
  auto stored = database::db_get_setting(conn, "paste_queue_shortcut");
  if (!stored || is_blank(*stored)) return kDefaultPasteNextShortcut;
  return *stored;
}

bool same_hotkey(std::string_view a, std::string_view b) {
  auto pa = platform::parse_hotkey(a);
  auto pb = platform::parse_hotkey(b);
  return pa && pb && *pa == *pb;
}

void register_shortcuts(platform::App& app, const database::DbHandle& db) {
  std::string popup_text;
  std::string paste_text;
  bool queue_on = false;
  {
    std::lock_guard lock(db->lock);
    popup_text = database::db_get_setting(db->conn, "shortcut").value_or(kDefaultPopupShortcut);
    queue_on = database::db_setting_is_true(db->conn, "universal_paste");
    paste_text = load_paste_queue_shortcut(db->conn);
  }
  auto& keys = platform::hotkeys();
  (void)keys.unregister_all();

  platform::App* a = &app;
  (void)keys.register_hotkey(parse_or(popup_text, kDefaultPopupShortcut),
                             [a](platform::HotkeyState s) { handle_popup_shortcut(*a, s); });
  if (!queue_on) return;
  Status s =
      keys.register_hotkey(parse_or(paste_text, kDefaultPasteNextShortcut),
                           [a](platform::HotkeyState st) { handle_paste_next_shortcut(*a, st); });
  if (!s) std::fprintf(stderr, "Failed to register paste next shortcut: %s\n", s.error.c_str());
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
  return database::db_get_setting(db->conn, "shortcut").value_or("ctrl+shift+b");
}

std::string get_paste_queue_shortcut(const database::DbHandle& db) {
  std::lock_guard lock(db->lock);
  return load_paste_queue_shortcut(db->conn);
}

Status update_shortcut(platform::App& app, const database::DbHandle& db,
                       const std::string& shortcut_str) {
  if (auto parsed = platform::parse_hotkey(shortcut_str); !parsed)
    return Status::fail(parsed.error);
  {
    std::lock_guard lock(db->lock);
    if (same_hotkey(shortcut_str, load_paste_queue_shortcut(db->conn)))
      return Status::fail(kUsedByQueue);
    if (Status s = database::db_set_setting(db->conn, "shortcut", shortcut_str); !s) return s;
  }
  register_shortcuts(app, db);
  app.emit("shortcut-changed", {{"shortcut", shortcut_str}});
  return ok_status();
}

Result<std::string> update_paste_queue_shortcut(platform::App& app, const database::DbHandle& db,
                                                const std::optional<std::string>& shortcut_str) {
  std::string text =
      shortcut_str && !is_blank(*shortcut_str) ? *shortcut_str : kDefaultPasteNextShortcut;
  if (auto parsed = platform::parse_hotkey(text); !parsed)
    return Result<std::string>::fail(parsed.error);
  {
    std::lock_guard lock(db->lock);
    std::string popup_text =
        database::db_get_setting(db->conn, "shortcut").value_or(kDefaultPopupShortcut);
    if (same_hotkey(text, popup_text)) return Result<std::string>::fail(kUsedByPopup);
    if (Status s = database::db_set_setting(db->conn, "paste_queue_shortcut", text); !s)
      return Result<std::string>::fail(s.error);
  }
  register_shortcuts(app, db);
  app.emit("paste-queue-shortcut-changed", {{"shortcut", text}});
  return Result<std::string>::ok(text);
}

}  // namespace corvane::windows
