/*
 * Keeps a single replaceable callback; setting another drops the earlier one, and an empty one
 * stops the forwarding.
 */
#include "clipboard/capture/enqueue_hook.h"

namespace corvane::clipboard {
namespace {
EnqueueHook installed;
}

void set_enqueue_hook(EnqueueHook hook) { installed = std::move(hook); }

void enqueue_copied_text(sqlite3* db, platform::App& app, const std::string& text) {
  if (installed) installed(db, app, text);
}

}  // namespace corvane::clipboard
