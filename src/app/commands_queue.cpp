// Bindings of the paste-queue and Universal Paste commands.

#include "app/binding.h"
#include "clipboard/paste/paste_queue.h"
#include "clipboard/paste/universal_paste.h"

namespace corvane::app {

// Every entry runs as a Ui command, so the answer is given before the dispatch returns.
std::vector<CommandSpec> queue_commands() {
  // get_queue_items and clear_queue use the store handle only as a condition: without a managed
  // store the call is rejected. clear_queue returns nothing, so its answer is null.
  return {
      {"get_universal_paste", CommandRuns::Ui,
       bind_command(clipboard::get_universal_paste, StateParam{})},
      {"set_universal_paste", CommandRuns::Ui,
       bind_command(clipboard::set_universal_paste, AppParam{}, StateParam{}, Arg<bool>{"enable"})},
      {"get_queue_items", CommandRuns::Ui,
       bind_command([](const database::DbHandle&) { return clipboard::get_queue_items(); },
                    StateParam{})},
      {"clear_queue", CommandRuns::Ui,
       bind_command(
           [](platform::App& app, const database::DbHandle&) { clipboard::clear_queue(app); },
           AppParam{}, StateParam{})},
  };
}

}  // namespace corvane::app
