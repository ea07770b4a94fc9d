// Bindings of the global-shortcut commands.

#include "lib/binding.h"
#include "lib/shortcuts.h"

namespace corvane::lib {

// The markers must stay in the order of the bound function's parameters. `shortcutStr` is a plain
// Arg for update_shortcut but an OptArg for update_paste_queue_shortcut, so the two update
// commands do not treat a left-out value alike.
std::vector<CommandSpec> shortcut_commands() {
  using Text = Arg<std::string>;
  return {
      {"get_shortcut", CommandRuns::Ui, bind_command(get_shortcut, StateParam{})},
      {"update_shortcut", CommandRuns::Ui,
       bind_command(update_shortcut, AppParam{}, StateParam{}, Text{"shortcutStr"})},
      {"get_paste_queue_shortcut", CommandRuns::Ui,
       bind_command(get_paste_queue_shortcut, StateParam{})},
      {"update_paste_queue_shortcut", CommandRuns::Ui,
       bind_command(update_paste_queue_shortcut, AppParam{}, StateParam{},
                    OptArg<std::string>{"shortcutStr"})},
  };
}

}  // namespace corvane::lib
