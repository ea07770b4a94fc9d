#pragma once
// The notification-area icon: tooltip, image and pointer events; no menu.

#include <functional>
#include <string>

#include "base/geometry.h"
#include "base/result.h"
#include "platform/clipboard.h"

namespace corvane::platform {

enum class TrayEventKind { Click, DoubleClick, Enter, Move, Leave };
enum class MouseButton { Left, Right, Middle };
enum class ButtonState { Pressed, Released };

struct TrayEvent {
  TrayEventKind kind = TrayEventKind::Click;
  MouseButton button = MouseButton::Left;
  ButtonState state = ButtonState::Released;  // clicks only
  Point position;                             // pointer, physical pixels
  Rect icon_rect;  // physical pixels; all zero when the system does not tell
};

using TrayHandler = std::function<void(const TrayEvent&)>;

// Where a created icon can be seen: in the session's notification area, or
// nowhere, because the session has none (no StatusNotifierItem watcher and no
// system tray manager). An icon made nowhere still exists.
enum class TrayPlace { NotificationArea, Nowhere };

struct TrayIconOptions {
  std::string id;       // stable identifier, e.g. the application identifier
  std::string tooltip;  // also the title
  RgbaImage icon;       // empty: a blank icon
};

struct Tray {
  virtual ~Tray() = default;
  // Shows the icon for the life of the process; handlers run on the UI thread.
  virtual Result<TrayPlace> create(const TrayIconOptions& options, TrayHandler handler) = 0;
  virtual Status set_tooltip(const std::string& tooltip) = 0;
};

Tray& tray();
void set_tray(Tray* t);

}  // namespace corvane::platform
