// Bindings of the update commands.

#include "app/binding.h"
#include "updates/install_app_update.h"
#include "updates/query_commands.h"

namespace corvane::app {

// Checking and installing run in spawned tasks, so neither holds up the thread that dispatches;
// get_available_update is answered inline and takes no arguments.
std::vector<CommandSpec> update_commands() {
  return {
      {"get_available_update", CommandRuns::Ui, bind_command(updates::get_available_update)},
      {"check_app_update", CommandRuns::Async, bind_command(updates::check_app_update, AppParam{})},
      {"install_app_update", CommandRuns::Async,
       bind_command(updates::install_app_update, AppParam{})},
  };
}

}  // namespace corvane::app
