#pragma once
// The clipboard watcher: wakes when the clipboard changes (or every 100 ms
// where the clipboard does not tell of its changes, or while it has
// something to look at again) and turns each new text or image copied
// anywhere into one clip.

#include <cstdint>

#include "database/db_handle.h"
#include "platform/app.h"

namespace corvane::clipboard {

// The loop's own memory between polls (everything else lives in the
// process-wide watcher memory).
struct WatchLoopState {
  unsigned attempt = 1;          // consecutive unreadable polls on one number, plus one
  std::uint32_t retry_seq = 0;   // the number of the last unreadable poll
  std::uint32_t looking_at = 0;  // the number the pass under way reads
};

// One pass of the loop, including the wait that follows it. Contents for
// which memory runs out are given up (and logged); the loop goes on.
void clipboard_watch_step(platform::App& app, const database::DbHandle& db, WatchLoopState& state);

// Takes a baseline, then polls for ever.
[[noreturn]] void clipboard_watch_loop(platform::App& app, database::DbHandle db);

// Body of the watcher thread; never returns.
[[noreturn]] void clipboard_watcher_thread(platform::App& app, database::DbHandle db);

}  // namespace corvane::clipboard
