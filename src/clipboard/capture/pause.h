#pragma once
// Pausing and resuming capture. A pause lasts until the program ends.

#include "base/result.h"
#include "database/db_handle.h"
#include "platform/app.h"

namespace corvane::clipboard {

// Switches capture, stores the choice and tells every window; a resume
// takes a fresh baseline so what was copied meanwhile is not captured.
// Answers the new state, or "failed to set setting".
Result<bool> set_clipboard_paused(platform::App& app, const database::DbHandle& db, bool paused);

bool get_clipboard_paused();

}  // namespace corvane::clipboard
