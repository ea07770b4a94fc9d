/*
 * Asks the endpoints through a freshly made updater, stores the outcome in the shared slot and
 * emits an event if there is an offer. The background task keeps itself going: a cycle ends by
 * scheduling the next one, whether its check succeeded, failed or was skipped.
 */
#include "updates/check_for_update.h"

#include <cstdio>
#include <string>

#include "base/event_names.h"
#include "base/log.h"
#include "updates/update_state.h"
#include "updates/updater.h"

namespace corvane::updates {

Result<std::optional<UpdateInfo>> check_for_update(platform::App& app) {
  using R = Result<std::optional<UpdateInfo>>;
  auto updater = platform::updater::make_updater(app);
  if (!updater) return R::fail(updater.error);
  auto outcome = platform::updater::check(*updater);
  if (!outcome) return R::fail(outcome.error);
  std::optional<UpdateInfo> info;
  // Built before the move below gives the update away.
  if (*outcome) info = make_update_info(**outcome);
  // A check that found no offer empties the slot; a failed check has returned by now and leaves
  // the earlier offer in place.
  replace_pending_update(std::move(*outcome));
  if (info) app.emit(events::kUpdateAvailable, *info);
  return R::ok(std::move(info));
}

namespace {

// One cycle: the check (unless an installation runs), then the next cycle
// after the period, counted from here.
void check_cycle(platform::App& app) {
  if (!update_installing.load()) {
    auto outcome = check_for_update(app);
    if (!outcome) log_exact("Update check failed: " + outcome.error);
  }
  app.spawn_after(kCheckPeriod, [&app] { check_cycle(app); });
}

}  // namespace

void start_update_check_task(platform::App& app) {
  app.spawn_after(kFirstCheckDelay, [&app] { check_cycle(app); });
}

}  // namespace corvane::updates
