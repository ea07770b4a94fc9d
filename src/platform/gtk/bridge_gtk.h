#pragma once
// Page-to-native calls: the "corvane" script message handler with reply.
// Each message is {cmd, args}, or {cmd, args, answer: "text"} to receive the
// answer as its JSON text; the answer resolves or rejects the page's promise.

#include <webkit2/webkit2.h>

#include <functional>
#include <string>
#include <string_view>

#include "platform/framework/commands.h"

namespace corvane::platform::gtk {

// Where calls go once the origin check has passed.
void set_bridge_router(std::function<void(CommandCall)> router);

// Registers the handler on `content`; calls carry `label` as the caller.
void connect_bridge(WebKitUserContentManager* content, std::string_view label);

// The script for each view's top frame that lets its calls through; calls
// from nested frames, which do not run it, are refused.
std::string bridge_frame_script();

}  // namespace corvane::platform::gtk
