#pragma once
// The Universal Paste switch (setting `universal_paste`): on collects copied
// texts and registers the paste-next shortcut; off empties the queue and
// removes that shortcut.

#include <functional>

#include "database/db_handle.h"
#include "platform/app.h"

namespace corvane::clipboard {

// Rebuilds the registered shortcuts after the switch has moved. The program
// installs it at start-up, since the shortcuts sit above the clipboard.
using QueueSwitchHook = std::function<void(platform::App& app, const database::DbHandle& db)>;
void set_queue_switch_hook(QueueSwitchHook hook);

bool get_universal_paste(const database::DbHandle& db);

// Fails with "failed to set setting" and then changes nothing else.
Status set_universal_paste(platform::App& app, const database::DbHandle& db, bool enable);

}  // namespace corvane::clipboard
