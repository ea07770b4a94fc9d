#pragma once
// Installs the offered update: download with a progress event per chunk,
// minisign verification, the install step, then `app-update-installed` and a
// restart 400 ms later.

#include <chrono>

#include "base/result.h"
#include "platform/app.h"

namespace corvane::updates {

inline constexpr std::chrono::milliseconds kRestartDelay{400};

// Async command. A failure is the rejection text (the flag is cleared first);
// one from the download on is also announced with `app-update-failed`.
// Success has asked the application to restart: the page's call gets no answer.
Status install_app_update(platform::App& app);

}  // namespace corvane::updates
