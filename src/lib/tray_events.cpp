/*
 * Turns tray icon events into window changes: a click toggles the control window, and a left
 * double click swaps it for the main window.
 */
#include "lib/tray_events.h"

#include "lib/control_window.h"
#include "platform/window.h"

namespace corvane::lib {
namespace {

void open_dashboard() {
  if (auto control = platform::window("control")) (void)control->hide();
  if (auto main = platform::window("main")) {
    (void)main->show();
    (void)main->set_focus();
  }
}

}  // namespace

void handle_tray_event(platform::App& app, const platform::TrayEvent& event) {
  using platform::MouseButton;
  switch (event.kind) {
    case platform::TrayEventKind::Click:
      // One physical click reports a press and a release; acting on both would toggle the window
      // twice and leave it as it was.
      if (event.state == platform::ButtonState::Released && event.button != MouseButton::Middle)
        toggle_control_window(app, event.icon_rect, event.position.x, event.position.y);
      break;
    case platform::TrayEventKind::DoubleClick:
      if (event.button == MouseButton::Left) open_dashboard();
      break;
    default:
      break;
  }
}

}  // namespace corvane::lib
