/*
 * Wires the program's own functions into the framework's hooks; the set-up work itself waits until
 * the framework calls `setup`.
 */
#include "lib/program.h"

#include "clipboard/enqueue_hook.h"
#include "lib/dispatch.h"
#include "lib/paste_queue.h"
#include "lib/setup.h"
#include "lib/shortcuts.h"
#include "lib/tray_events.h"
#include "lib/window_events.h"
#include "updates/check_for_update.h"

namespace corvane::lib {

Hooks program_hooks() {
  Hooks hooks;
  hooks.setup = [] {
    clipboard::set_enqueue_hook(enqueue_copied_text);
    SetupHooks setup;
    setup.register_shortcuts = register_shortcuts;
    setup.start_update_task = updates::start_update_check_task;
    // The application is looked up at each event, not captured here, because platform::app()
    // aborts the process while none is installed.
    setup.tray_handler = [](const platform::TrayEvent& e) {
      handle_tray_event(platform::app(), e);
    };
    return setup_app(platform::app(), setup);
  };
  hooks.window_event = handle_window_event;
  hooks.command = dispatch_command;
  return hooks;
}

}  // namespace corvane::lib
