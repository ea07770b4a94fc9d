#pragma once
// The program's named commands: where each runs and its binding, which
// decodes the call's arguments, runs the body and gives the answer.

#include <functional>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/result.h"
#include "platform/framework/commands.h"

namespace corvane::app {

// Capture: on the clipboard watcher's thread, in the order of the calls (the
// commands that read the clipboard, so the UI thread never waits on a slow
// clipboard owner).
enum class CommandRuns { Ui, Async, Capture };

// The answer as JSON, or the error text the call is rejected with.
using CommandBinding = std::function<Result<nlohmann::ordered_json>(const platform::CommandCall&)>;

struct CommandSpec {
  std::string_view name;
  CommandRuns runs = CommandRuns::Ui;
  CommandBinding binding;
};

// Each group lives beside the bodies it binds.
std::vector<CommandSpec> clip_commands();
std::vector<CommandSpec> clipboard_commands();
std::vector<CommandSpec> update_commands();
std::vector<CommandSpec> queue_commands();
std::vector<CommandSpec> window_commands();
std::vector<CommandSpec> shortcut_commands();
std::vector<CommandSpec> notch_commands();

const std::vector<CommandSpec>& command_table();
// Exact, case-sensitive lookup; nothing for a name outside the table.
const CommandSpec* find_command(std::string_view name);

}  // namespace corvane::app
