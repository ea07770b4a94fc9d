#pragma once
// The one announcement of a changed clip history, for every writer of it.

#include "platform/app.h"

namespace corvane::database {

// Tells every window that the clip history changed. Each page then reloads
// its list and drops the one it held, so the engine is asked to collect the
// pages' garbage once a run of changes pauses. Any thread.
void announce_clips_changed(platform::App& app);

}  // namespace corvane::database
