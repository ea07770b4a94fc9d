#pragma once
// A real store in a temporary folder for the island's commands, in a zone
// nine hours ahead of UTC, with a recording app and clipboard and an empty
// thumbnail cache.

#include <optional>
#include <string>

#include "database/db_handle.h"
#include "database/store_fixture.h"
#include "platform/fake/fake_app.h"
#include "platform/fake/fake_clipboard.h"

namespace corvane::notch::testing {

// At kNow (2026-03-10 17:00 UTC) it is 02:00 on 2026-03-11 there; local
// midnight was 2026-03-10 15:00 UTC.
inline constexpr const char* kZone = "<+09>-9";

class NotchTest : public database::testing::StoreTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Moves the wall clock (and SQLite's 'now') to `unix_seconds`.
  void set_now(std::int64_t unix_seconds);
  int clips_changed_count();

  platform::fake::FakeApp app;
  platform::fake::FakeClipboard board;
  database::DbHandle handle;

 private:
  std::optional<database::testing::ScopedTimeZone> zone_;
};

}  // namespace corvane::notch::testing
