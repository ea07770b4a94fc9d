#pragma once
// Process-wide state of the update service: the slot holding the update
// offered by the last successful check, and the install-in-progress flag.

#include <atomic>
#include <mutex>
#include <optional>

#include "updates/updater.h"

namespace corvane::updates {

// Held only to copy or replace the value: never across a network or timer
// wait, and no other lock is taken while it is held.
struct PendingUpdate {
  std::mutex lock;
  std::optional<platform::updater::Update> update;
};
PendingUpdate& pending_update();

std::optional<platform::updater::Update> copy_pending_update();
void replace_pending_update(std::optional<platform::updater::Update> update);

// Set while an installation runs; the background check skips its turn then.
extern std::atomic<bool> update_installing;

}  // namespace corvane::updates
