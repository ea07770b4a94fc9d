/*
 * Takes one installation at a time from the offered update to the restart, with an atomic flag as
 * the gate. It works on its own copy of the pending update, running a check first when the slot is
 * empty, so a background check that replaces the slot does not disturb it. Download, verification
 * and installation follow in that order, and a failure at one stage keeps the later ones from
 * running.
 */
#include "updates/install_app_update.h"

#include "base/event_names.h"
#include "platform/clock.h"
#include "updates/check_for_update.h"
#include "updates/update_info.h"
#include "updates/update_state.h"
#include "updates/updater.h"

namespace corvane::updates {
namespace {

// Clears the flag on every way out but success, exceptions included.
struct InstallingFlag {
  bool keep = false;
  ~InstallingFlag() {
    if (!keep) update_installing.store(false);
  }
};

}  // namespace

Status install_app_update(platform::App& app) {
  // The exchange tests and sets in one step, so of two simultaneous calls just one goes on. The
  // guard is created after it, because in the refused call its destructor would clear the flag of
  // the running installation.
  if (update_installing.exchange(true))
    return Status::fail("An update is already being installed.");
  InstallingFlag flag;

  auto update = copy_pending_update();
  if (!update) {
    auto checked = check_for_update(app);
    if (!checked) return Status::fail(checked.error);
    // Read from the slot again because the check's answer lacks the download URL and signature.
    update = copy_pending_update();
    if (!update) return Status::fail("Corvane is already up to date.");
  }

  // Only the caller gets the answer; every page that followed the download's
  // progress is told that it ended.
  auto failed = [&app](Status s) {
    app.emit(events::kUpdateFailed, nlohmann::ordered_json{{"error", s.error}});
    return s;
  };

  UpdateProgress progress;
  auto package = platform::updater::download(
      *update,
      [&](std::size_t len, std::optional<std::uint64_t> total) {
        progress.downloaded += len;
        progress.total = total;
        app.emit(events::kUpdateProgress, progress);
      },
      [] {});
  if (!package) return failed(Status::fail(package.error));
  if (auto verified = platform::updater::verify(*update, *package); !verified)
    return failed(verified);
  if (auto installed = platform::updater::install(*update, *package); !installed)
    return failed(installed);

  // The flag stays set through the pause and restart, so no second installation can begin
  // meanwhile.
  flag.keep = true;
  app.emit(events::kUpdateInstalled, nullptr);
  platform::clock().sleep_for(kRestartDelay);
  app.restart();
  return ok_status();
}

}  // namespace corvane::updates
