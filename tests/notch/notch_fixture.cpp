/*
 * Builds the world the notch tests run in and takes it down in reverse.
 */
#include "notch/notch_fixture.h"

#include <cstdlib>
#include <ctime>

#include "clip_images/thumbnails.h"
#include "clipboard/capture/watcher_memory.h"
#include "platform/app.h"
#include "platform/clipboard.h"
#include "platform/window.h"

namespace corvane::notch::testing {

void NotchTest::SetUp() {
  zone_.emplace(kZone);
  StoreTest::SetUp();
  open_store();
  // Needs the `db` that open_store has just opened.
  handle = database::make_db_handle(db);
  platform::set_app(&app);
  platform::set_clipboard(&board);
  platform::clear_windows();
  clipboard::paused_flag = false;
  forget_all_thumbnails();
}

void NotchTest::TearDown() {
  platform::clear_windows();
  // The globals point at members of this fixture, so they are cleared before those members die.
  platform::set_clipboard(nullptr);
  platform::set_app(nullptr);
  StoreTest::TearDown();
  // The zone lasts until the store is down.
  zone_.reset();
}

void NotchTest::set_now(std::int64_t unix_seconds) { clock.unix_ms = unix_seconds * 1000; }

int NotchTest::clips_changed_count() {
  return static_cast<int>(app.events_named("clips-changed").size());
}

}  // namespace corvane::notch::testing
