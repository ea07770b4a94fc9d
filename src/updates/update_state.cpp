/*
 * Keeps the pending update and the installing flag that the check, install and query code share;
 * the slot is created on first use.
 */
#include "updates/update_state.h"

namespace corvane::updates {

std::atomic<bool> update_installing{false};

PendingUpdate& pending_update() {
  static PendingUpdate slot;
  return slot;
}

std::optional<platform::updater::Update> copy_pending_update() {
  auto& slot = pending_update();
  std::lock_guard guard(slot.lock);
  return slot.update;
}

void replace_pending_update(std::optional<platform::updater::Update> update) {
  // Declared outside the locked block, so the previous update is destroyed after the lock is
  // released.
  std::optional<platform::updater::Update> old;
  {
    auto& slot = pending_update();
    std::lock_guard guard(slot.lock);
    old.swap(slot.update);
    slot.update = std::move(update);
  }
}

}  // namespace corvane::updates
