#pragma once
// The page's questions about updates: a check on request, and the update that
// the last successful check left in the slot.

#include <optional>

#include "base/result.h"
#include "platform/app.h"
#include "updates/update_info.h"

namespace corvane::updates {

// Async command: runs a check; the offered update, nothing, or the check's text.
Result<std::optional<UpdateInfo>> check_app_update(platform::App& app);

// Sync command: the pending update's record, or nothing; no network.
std::optional<UpdateInfo> get_available_update();

}  // namespace corvane::updates
