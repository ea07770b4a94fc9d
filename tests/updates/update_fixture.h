/*
 * Clears the pending update and the installing flag, which live outside the fixture and would
 * otherwise leak between tests, then points the update code at its own site. Tests read results
 * back through the site's request log and the app's recorded events.
 */
#pragma once
// An update site on loopback, a recording application and a clean slot.

#include <gtest/gtest.h>

#include <algorithm>

#include "updates/support/recording_app.h"
#include "updates/support/update_site.h"
#include "updates/update_state.h"

namespace corvane::updates {

class UpdateService : public ::testing::Test {
 protected:
  void SetUp() override {
    replace_pending_update(std::nullopt);
    update_installing = false;
    site.use();
  }
  int requests_for(const std::string& path) {
    auto log = site.server.requests();
    // The added space ends the path, so counting "/a" does not also count "/ab".
    return static_cast<int>(std::count_if(
        log.begin(), log.end(), [&](const std::string& l) { return l.starts_with(path + " "); }));
  }
  std::vector<std::string> event_names() {
    std::vector<std::string> names;
    for (auto& e : app.events()) names.push_back(e.name);
    return names;
  }

  testing::UpdateSite site;
  testing::RecordingApp app;
};

}  // namespace corvane::updates
