#include "windows/tray_events.h"

#include <utility>

#include "platform/window.h"
#include "windows/control_window.h"

namespace corvane::windows {
namespace {

// A double click reported at the second press (state Pressed) is followed by
// that press's release, which must not bring the control panel back over
// the dashboard. A tray that reports no such release never sets this.
bool release_ends_double_click = false;

}  // namespace

void handle_tray_event(platform::App& app, const platform::TrayEvent& event) {
  using platform::MouseButton;
  switch (event.kind) {
    case platform::TrayEventKind::Click:
      if (event.state == platform::ButtonState::Pressed) {
        release_ends_double_click = false;  // a new click, not the double click's release
        break;
      }
      if (event.button == MouseButton::Middle) break;
      if (std::exchange(release_ends_double_click, false)) break;
      toggle_control_window(app, event.icon_rect, event.position.x, event.position.y);
      break;
    case platform::TrayEventKind::DoubleClick:
      if (event.button == MouseButton::Left) {
        open_dashboard();
        release_ends_double_click = event.state == platform::ButtonState::Pressed;
      }
      break;
    default:
      break;
  }
}

void open_dashboard() {
  if (auto control = platform::window("control")) (void)control->hide();
  if (auto main = platform::window("main")) {
    (void)main->show();
    (void)main->set_focus();
  }
}

}  // namespace corvane::windows
