/*
 * Ties the program's parts to the framework by filling the hooks that `run` hands over. Building
 * them starts nothing: the lambdas ask for `platform::app()` only when they are called. Claiming
 * the data folder comes first, then capture, then the set-up step.
 */
#include "app/program.h"

#include "app/dispatch.h"
#include "app/setup.h"
#include "clipboard/capture/enqueue_hook.h"
#include "clipboard/paste/paste_queue.h"
#include "clipboard/paste/universal_paste.h"
#include "updates/check_for_update.h"
#include "windows/shortcuts.h"
#include "windows/tray_events.h"
#include "windows/window_events.h"
#include "windows/without_tray.h"

namespace corvane::app {

Hooks program_hooks() {
  Hooks hooks;
  hooks.early_start = [] {
    // Both clipboard hooks are set before `start_capture` starts the watcher thread, so that
    // thread never runs without them.
    clipboard::set_enqueue_hook(clipboard::queue_copied_text);
    clipboard::set_queue_switch_hook(windows::register_shortcuts);
    start_capture(platform::app());
  };
  hooks.setup = [] {
    SetupHooks setup;
    setup.register_shortcuts = windows::register_shortcuts;
    setup.start_update_task = updates::start_update_check_task;
    setup.show_dashboard = windows::open_dashboard;
    setup.no_notification_area = windows::run_without_notification_area;
    // Adds the app argument that a plain tray handler does not receive.
    setup.tray_handler = [](const platform::TrayEvent& e) {
      windows::handle_tray_event(platform::app(), e);
    };
    return setup_app(platform::app(), setup);
  };
  hooks.before_windows = claim_or_hand_over;
  hooks.window_event = windows::handle_window_event;
  hooks.command = dispatch_command;
  return hooks;
}

}  // namespace corvane::app
