#pragma once
// The names of the events the native side sends to the pages. The pages name
// the same events in ui/src/lib/platform/event-names.ts (EVENTS) and the two
// window events in ui/src/lib/platform/window.ts; a test holds the lists equal.

#include <array>
#include <string_view>

namespace corvane::events {

// Every window: the clip history changed (no payload).
inline constexpr std::string_view kClipsChanged = "clips-changed";
// {paused}: capture was paused or resumed.
inline constexpr std::string_view kClipboardPausedChanged = "clipboard-paused-changed";
// The paste queue changed (no payload); it ran empty (no payload).
inline constexpr std::string_view kQueueUpdated = "queue-updated";
inline constexpr std::string_view kQueueEmpty = "queue-empty";
// {kind, ...}: a setting changed; also sent from page to page.
inline constexpr std::string_view kSettingsChanged = "settings-changed";
// The settings view, the control panel and the popup were opened or closed.
inline constexpr std::string_view kSettingsOpen = "settings-open";
inline constexpr std::string_view kControlOpen = "control-open";
inline constexpr std::string_view kPopupOpen = "popup-open";  // {seq}
inline constexpr std::string_view kPopupClose = "popup-close";
// {shortcut}: a global shortcut was changed.
inline constexpr std::string_view kShortcutChanged = "shortcut-changed";
inline constexpr std::string_view kPasteQueueShortcutChanged = "paste-queue-shortcut-changed";
// {enabled}: the paste queue was switched on or off.
inline constexpr std::string_view kUniversalPasteChanged = "universal-paste-changed";
// The update service: an update was found ({version, currentVersion, notes}),
// its download moved on ({downloaded, total}), it was installed (no payload),
// or an install that had begun its download ended without installing ({error}).
inline constexpr std::string_view kUpdateAvailable = "app-update-available";
inline constexpr std::string_view kUpdateProgress = "app-update-progress";
inline constexpr std::string_view kUpdateInstalled = "app-update-installed";
inline constexpr std::string_view kUpdateFailed = "app-update-failed";
// The notch island's page: its size ({notchW, notchH, winW, winH, panelW,
// panelH}), a copy notice ({id, category, preview, thumb}), the pointer
// entering or leaving (bool) and moving over it ([x, y]). No window of this
// build loads the island, so nothing sends these yet; the page still listens.
inline constexpr std::string_view kNotchMetrics = "notch-metrics";
inline constexpr std::string_view kNotchCopy = "notch-copy";
inline constexpr std::string_view kNotchHover = "notch-hover";
inline constexpr std::string_view kNotchPointer = "notch-pointer";

// All of the above, as the pages list them.
inline constexpr std::array kAppEvents = {
    kClipsChanged,
    kClipboardPausedChanged,
    kQueueUpdated,
    kQueueEmpty,
    kSettingsChanged,
    kSettingsOpen,
    kControlOpen,
    kPopupOpen,
    kPopupClose,
    kShortcutChanged,
    kPasteQueueShortcutChanged,
    kUniversalPasteChanged,
    kUpdateAvailable,
    kUpdateProgress,
    kUpdateInstalled,
    kUpdateFailed,
    kNotchMetrics,
    kNotchCopy,
    kNotchHover,
    kNotchPointer,
};

// The web-view framework's own events, sent to one window: a bare boolean
// when the window gains or loses the focus, {width, height} in physical
// pixels when its size changes.
inline constexpr std::string_view kWindowFocus = "corvane://focus";
inline constexpr std::string_view kWindowResize = "corvane://resize";

}  // namespace corvane::events
