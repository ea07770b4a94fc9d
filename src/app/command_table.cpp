/*
 * Joins the command groups into one table and indexes it by name, each built once on first use.
 * The index holds pointers into the table and views of its names, so the table must not change
 * after it is built.
 */
#include "app/command_table.h"

#include <unordered_map>

namespace corvane::app {

const std::vector<CommandSpec>& command_table() {
  static const std::vector<CommandSpec> table = [] {
    std::vector<CommandSpec> all;
    for (auto group : {clip_commands, clipboard_commands, update_commands, queue_commands,
                       window_commands, shortcut_commands, notch_commands}) {
      for (CommandSpec& spec : group()) all.push_back(std::move(spec));
    }
    return all;
  }();
  return table;
}

const CommandSpec* find_command(std::string_view name) {
  static const auto by_name = [] {
    std::unordered_map<std::string_view, const CommandSpec*> m;
    // emplace keeps the first entry, so a name listed twice would resolve to the earlier group's
    // command.
    for (const CommandSpec& spec : command_table()) m.emplace(spec.name, &spec);
    return m;
  }();
  auto it = by_name.find(name);
  return it == by_name.end() ? nullptr : it->second;
}

}  // namespace corvane::app
