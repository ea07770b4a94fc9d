#pragma once
// The Universal Paste switch (setting `universal_paste`): on collects copied
// texts and registers the paste-next shortcut; off empties the queue and
// removes that shortcut.

#include "database/db_handle.h"
#include "platform/app.h"

namespace corvane::lib {

bool get_universal_paste(const database::DbHandle& db);

// Fails with "failed to set setting" and then changes nothing else.
Status set_universal_paste(platform::App& app, const database::DbHandle& db, bool enable);

}  // namespace corvane::lib
