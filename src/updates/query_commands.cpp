/*
 * Answers the page's two questions: one goes straight to check_for_update, the other builds its
 * record from the slot under the lock, without copying the whole update.
 */
#include "updates/query_commands.h"

#include "updates/check_for_update.h"
#include "updates/update_state.h"

namespace corvane::updates {

Result<std::optional<UpdateInfo>> check_app_update(platform::App& app) {
  return check_for_update(app);
}

std::optional<UpdateInfo> get_available_update() {
  auto& slot = pending_update();
  std::lock_guard guard(slot.lock);
  if (!slot.update) return std::nullopt;
  return make_update_info(*slot.update);
}

}  // namespace corvane::updates
