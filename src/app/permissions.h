#pragma once
// The per-window grants of the framework's own commands and the opener's
// address scope.

#include "platform/framework/context.h"

namespace corvane::app {

platform::Permissions build_permissions();

}  // namespace corvane::app
