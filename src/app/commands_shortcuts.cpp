// Bindings of the global-shortcut commands.

#include "app/binding.h"
#include "windows/shortcuts.h"

namespace corvane::app {

// Bodies are bound directly, so the markers must follow the order of each function's parameters.
std::vector<CommandSpec> shortcut_commands() {
  using Text = Arg<std::string>;
  // update_shortcut needs its text, while update_paste_queue_shortcut also accepts a missing or
  // null one, which reaches the body as an empty optional.
  return {
      {"get_shortcut", CommandRuns::Ui, bind_command(windows::get_shortcut, StateParam{})},
      {"update_shortcut", CommandRuns::Ui,
       bind_command(windows::update_shortcut, AppParam{}, StateParam{}, Text{"shortcutStr"})},
      {"get_paste_queue_shortcut", CommandRuns::Ui,
       bind_command(windows::get_paste_queue_shortcut, StateParam{})},
      {"update_paste_queue_shortcut", CommandRuns::Ui,
       bind_command(windows::update_paste_queue_shortcut, AppParam{}, StateParam{},
                    OptArg<std::string>{"shortcutStr"})},
  };
}

}  // namespace corvane::app
