#pragma once
// The one road into the pending-update slot: ask the update endpoint, keep the
// outcome, announce an offer. Also the background task that runs it.

#include <chrono>
#include <optional>

#include "base/result.h"
#include "platform/app.h"
#include "updates/update_info.h"

namespace corvane::updates {

inline constexpr std::chrono::milliseconds kFirstCheckDelay = std::chrono::seconds(20);
inline constexpr std::chrono::milliseconds kCheckPeriod = std::chrono::seconds(21'600);

// The offered update, nothing, or the updater's error text. A successful check
// replaces the slot, then announces an offer with `app-update-available`.
Result<std::optional<UpdateInfo>> check_for_update(platform::App& app);

// The background check, for the set-up step: 20 s from now, then every
// 21,600 s counted from the end of each check (skipped while an installation
// runs), for the life of the process. Between checks it waits on the run
// time's timer and holds no worker.
void start_update_check_task(platform::App& app);

}  // namespace corvane::updates
