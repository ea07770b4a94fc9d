/*
 * Sorts window events by kind and window label. A close request becomes a hide, the popup's own
 * close or the end of the program, a popup that loses focus gets a watchdog on a thread of its
 * own, and a reloaded popup page is shown again. Other kinds of event, and close requests for
 * windows with other labels, pass through untouched.
 */
#include "windows/window_events.h"

#include "base/detached_thread.h"
#include "platform/app.h"
#include "windows/popup_window.h"
#include "windows/without_tray.h"

namespace corvane::windows {
namespace {

void on_close_requested(platform::Window& window, platform::WindowEvent& event) {
  const std::string& label = window.label();
  auto& app = platform::app();
  if (label == "main" && dashboard_close_ends_program()) {
    event.prevent_close();
    app.exit(0);
  } else if (label == "main" || label == "settings") {
    (void)window.hide();
    event.prevent_close();
  } else if (label == "popup") {
    event.prevent_close();
    if (auto popup = platform::window("popup")) close_popup(app, *popup);
  } else if (label == "control") {
    event.prevent_close();
    app.exit(0);
  }
}

void on_popup_focus_lost() {
  auto popup = platform::window("popup");
  if (!popup) return;
  // The thread holds the application by pointer and its own copy of the popup handle, because this
  // function's locals may be gone when it runs.
  platform::App* app = &platform::app();
  platform::start_detached([app, popup] { popup_watchdog_thread(*app, popup); });
}

}  // namespace

void handle_window_event(platform::Window& window, platform::WindowEvent& event) {
  switch (event.kind) {
    case platform::WindowEventKind::CloseRequested:
      on_close_requested(window, event);
      break;
    case platform::WindowEventKind::Focused:
      if (!event.focused && window.label() == "popup") on_popup_focus_lost();
      break;
    case platform::WindowEventKind::PageReloaded:
      if (window.label() == "popup") reopen_shown_popup(platform::app());
      break;
    default:
      break;
  }
}

}  // namespace corvane::windows
