#pragma once
// What the user does from the island: open a window, copy a clip back, and
// switch the island on or off.

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <string_view>

#include "base/result.h"
#include "database/db_handle.h"

namespace corvane::notch {

// On at every start: the stored setting is written but never read back.
extern std::atomic<bool> notch_island_flag;

// "settings" (exactly) runs `show_settings`; any other target shows and
// focuses `main` when it exists. Window failures are ignored.
void notch_open(std::string_view target, const std::function<void()>& show_settings);

// The clip's full content back to the clipboard; the store is unlocked
// before the clipboard is written.
Status notch_copy_clip(const database::DbHandle& db, std::int64_t id);

// Stores the choice first, so the flag never holds a value whose write
// failed ("failed to set setting").
Status set_notch_island(const database::DbHandle& db, bool enable);

// [supported, on]: the island is never supported on this platform.
std::array<bool, 2> get_notch_island();

}  // namespace corvane::notch
