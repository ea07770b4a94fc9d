#pragma once
// Where a copied text goes after the watcher has seen it: the paste queue
// installs its hook at start-up; until then copied texts go nowhere.

#include <functional>
#include <string>

#include <sqlite3.h>

#include "platform/app.h"

namespace corvane::clipboard {

// Called with the store lock held (the hook may read settings on `db`).
using EnqueueHook = std::function<void(sqlite3* db, platform::App& app, const std::string& text)>;

// Install before the watcher starts; not synchronised with it.
void set_enqueue_hook(EnqueueHook hook);

// Hands `text` to the installed hook, if any.
void enqueue_copied_text(sqlite3* db, platform::App& app, const std::string& text);

}  // namespace corvane::clipboard
