#pragma once
// The compiled-in application configuration, built once at start on a
// thread of its own.

#include <functional>

#include "platform/framework/context.h"

namespace corvane::app {

platform::AppContext build_app_context(platform::AssetSource assets);

using ContextBuilder = std::function<platform::AppContext(platform::AssetSource)>;

// Builds the context on a thread with an 8 MiB stack and waits for it. Fails
// with the text to print when the thread cannot start or the build throws.
Result<platform::AppContext> context_thread(platform::AssetSource assets,
                                            ContextBuilder build = build_app_context);

}  // namespace corvane::app
