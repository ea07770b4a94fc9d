/*
 * Opens and closes the popup and tells its page about each open. Opening reads the cursor, lets
 * the window take mouse input again, then places, shows and focuses it, notes the time and
 * announces a new number. The announcement is an event plus a script, and a detached thread has
 * the script run again after a delay. The watchdog compares against the noted time, and both
 * delayed jobs do their window work through `post_to_ui`.
 */
#include "windows/popup_window.h"

#include <atomic>
#include <chrono>
#include <mutex>

#include "base/detached_thread.h"
#include "base/event_names.h"
#include "platform/clock.h"
#include "platform/monitors.h"
#include "windows/popup_placement.h"

namespace corvane::windows {
namespace {

using std::chrono::milliseconds;

constexpr milliseconds kResendDelay{70};
constexpr milliseconds kWatchdogDelay{220};
constexpr std::int64_t kWatchdogGraceMs = 500;

std::atomic<std::uint64_t> popup_open_seq{0};
std::atomic<std::uint64_t> popup_shown_at_ms{0};

struct CursorCell {
  std::mutex lock;
  std::optional<platform::Point> position;
};

CursorCell& cursor_cell() {
  static CursorCell cell;
  return cell;
}

// A wall clock before 1970 reads as 0 and means "no usable time".
std::uint64_t wall_millis() { return static_cast<std::uint64_t>(platform::unix_millis_now()); }

// The open protocol: a new number, the event and the page-hook script, sent
// again a moment later.
void announce_open(platform::App& app, const std::shared_ptr<platform::Window>& popup) {
  // `fetch_add` returns the value before the addition, so the first announcement carries 1. The
  // resend reuses this script and therefore the same number.
  std::uint64_t seq = popup_open_seq.fetch_add(1) + 1;
  app.emit(events::kPopupOpen, {{"seq", seq}});
  std::string script = popup_hook_script(seq);
  (void)popup->eval(script);
  // The detached thread keeps only the application's address, so the application must outlive it;
  // the window is kept alive by its shared pointer.
  platform::App* a = &app;
  platform::start_detached([a, popup, script] { popup_open_resend_thread(*a, popup, script); });
}

}  // namespace

platform::Point current_cursor_position() {
  auto read = platform::monitors().cursor_position();
  platform::Point p = read ? *read : kFallbackCursor;
  auto& cell = cursor_cell();
  std::lock_guard lock(cell.lock);
  // The fallback is stored as well, so after an unreadable cursor `last_cursor_position` answers
  // (400, 300) rather than nothing.
  cell.position = p;
  return p;
}

std::optional<platform::Point> last_cursor_position() {
  auto& cell = cursor_cell();
  std::lock_guard lock(cell.lock);
  return cell.position;
}

std::string popup_hook_script(std::uint64_t seq) {
  return "(function(){var s=" + std::to_string(seq) +
         ";if(window.__corvaneOpen){window.__corvaneOpen(s);}else{window.__corvanePendingOpen=s;}"
         "})()";
}

void close_popup(platform::App& app, platform::Window& popup) {
  app.emit(events::kPopupClose, nullptr);
  (void)popup.hide();
  (void)popup.set_ignore_cursor_events(true);
}

void reopen_shown_popup(platform::App& app) {
  auto popup = platform::window("popup");
  if (!popup) return;
  auto visible = popup->is_visible();
  // The page gets a fresh number, but the popup is not placed again and its shown time stays as it
  // was.
  if (visible && *visible) announce_open(app, popup);
}

void toggle_popup(platform::App& app) {
  auto popup = platform::window("popup");
  if (!popup) return;
  auto visible = popup->is_visible();
  if (visible && *visible) {
    close_popup(app, *popup);
    return;
  }
  platform::Point c = current_cursor_position();
  (void)popup->set_ignore_cursor_events(false);
  (void)place_popup_near_cursor(*popup, c.x, c.y);
  (void)popup->show();
  (void)popup->set_focus();
  popup_shown_at_ms.store(wall_millis());
  announce_open(app, popup);
}

void popup_open_resend_thread(platform::App& app, std::shared_ptr<platform::Window> popup,
                              std::string script) {
  platform::clock().sleep_for(kResendDelay);
  app.post_to_ui([popup, script] { (void)popup->eval(script); });
}

void popup_watchdog_thread(platform::App& app, std::shared_ptr<platform::Window> popup) {
  platform::clock().sleep_for(kWatchdogDelay);
  platform::App* a = &app;
  // The tests run inside the posted task, so they see the popup as it is then, not as it was when
  // the focus was lost.
  app.post_to_ui([a, popup] {
    std::uint64_t now = wall_millis();
    if (now == 0) return;
    std::uint64_t shown = popup_shown_at_ms.load();
    // A clock set back would wrap the unsigned subtraction; it counts as 0 elapsed, which leaves
    // the popup open. Shown at 10000 and tested at 10320, the popup is within the grace time and
    // stays.
    std::int64_t elapsed = now > shown ? static_cast<std::int64_t>(now - shown) : 0;
    if (elapsed < kWatchdogGraceMs) return;
    auto visible = popup->is_visible();
    if (!visible || !*visible) return;
    // A failed visibility read leaves the popup alone, whereas a failed focus read counts as
    // unfocused and closes it.
    auto focused = popup->is_focused();
    if (!focused || !*focused) close_popup(*a, *popup);
  });
}

void open_clipboard_popup(platform::App& app) { toggle_popup(app); }

}  // namespace corvane::windows
