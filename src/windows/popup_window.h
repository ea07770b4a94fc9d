#pragma once
// The popup window's native side: opening it at the cursor and closing it,
// the open protocol that tells the already loaded page about each open
// (the `popup-open` event and the page-hook script, sent twice), and the
// watchdog that closes a popup that lost the keyboard focus.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "base/geometry.h"
#include "platform/app.h"
#include "platform/window.h"

namespace corvane::windows {

// Where the popup opens when the cursor cannot be read.
inline constexpr platform::Point kFallbackCursor{400.0, 300.0};

// Opens the popup when hidden, closes it when shown.
void toggle_popup(platform::App& app);

// Tells a shown popup's page, loaded anew while it was shown, that it is open.
void reopen_shown_popup(platform::App& app);

// Emits `popup-close`, hides the popup and makes it click-through.
void close_popup(platform::App& app, platform::Window& popup);

// The cursor in physical pixels (the fallback when unreadable); remembered
// for `expand_popup_panel`.
platform::Point current_cursor_position();
std::optional<platform::Point> last_cursor_position();

// The script that hands `seq` to the page's open hook, or leaves it for the
// page to pick up when it mounts.
std::string popup_hook_script(std::uint64_t seq);

// Started on a focus loss of the popup: 220 ms later closes it unless it has
// the focus again or was shown less than 500 ms before.
void popup_watchdog_thread(platform::App& app, std::shared_ptr<platform::Window> popup);

// Started by each open: sends the page-hook script once more 70 ms later.
void popup_open_resend_thread(platform::App& app, std::shared_ptr<platform::Window> popup,
                              std::string script);

// Command: toggles the popup; never fails.
void open_clipboard_popup(platform::App& app);

}  // namespace corvane::windows
