#pragma once
// The framework's own commands ("plugin:<facility>|<operation>"): the
// per-window permission check and the event, application, window, web view,
// opener and process operations behind it.

#include <string>
#include <string_view>

#include "platform/framework/commands.h"
#include "platform/framework/context.h"

namespace corvane::platform {

struct FrameworkInfo {
  std::string name;
  std::string version;
  std::string identifier;
};

bool is_framework_command(std::string_view name);

// Answers `call` (on the calling thread): refused unless `permissions` grant
// the command to the calling window.
void handle_framework_command(const CommandCall& call, const Permissions& permissions,
                              const FrameworkInfo& info);

// Labels and bridge routing in one place: framework commands to
// handle_framework_command, everything else to the program's handler.
void route_command(CommandCall call, const Permissions& permissions, const FrameworkInfo& info);

}  // namespace corvane::platform
