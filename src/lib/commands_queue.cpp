// Bindings of the paste-queue and Universal Paste commands.

#include "lib/binding.h"
#include "lib/paste_queue.h"
#include "lib/universal_paste.h"

namespace corvane::lib {

// The markers follow the order of the bound function's parameters: set_universal_paste takes the
// app, the store, then `enable`. The queue functions take no store handle, so their lambdas accept
// the one from StateParam and drop it.
std::vector<CommandSpec> queue_commands() {
  return {
      {"get_universal_paste", CommandRuns::Ui, bind_command(get_universal_paste, StateParam{})},
      {"set_universal_paste", CommandRuns::Ui,
       bind_command(set_universal_paste, AppParam{}, StateParam{}, Arg<bool>{"enable"})},
      {"get_queue_items", CommandRuns::Ui,
       bind_command([](const database::DbHandle&) { return get_queue_items(); }, StateParam{})},
      {"clear_queue", CommandRuns::Ui,
       bind_command([](platform::App& app, const database::DbHandle&) { clear_queue(app); },
                    AppParam{}, StateParam{})},
  };
}

}  // namespace corvane::lib
