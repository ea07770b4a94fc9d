#pragma once
// Clips the watcher decided to store while the store was busy: another
// process held the file locked, or a command of this one held the store lock
// (a page reading a long list). They are kept, newest few only, and inserted
// in copy order at the next polls; every insert of the watcher goes through
// here so a new clip never overtakes a kept one.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <sqlite3.h>

#include "database/db_handle.h"
#include "platform/app.h"

namespace corvane::clipboard {

// A clip the watcher decided to store, viewed in place (only a clip that
// has to be kept is copied).
struct ClipToStore {
  std::string_view content;
  std::string_view category;
  // Offered to the paste queue once stored (the text itself, or the text
  // that came with an image); may be null.
  const std::string* queue_text = nullptr;
};

enum class InsertOutcome { stored, kept, failed };

// With the store lock held: inserts the kept clips, then `clip`. A clip that
// meets a lock held elsewhere is kept (the first such failure of each clip is
// logged; the oldest is dropped, and logged, beyond the bound). Kept clips
// that go in now are announced here; for `clip` itself the caller announces
// it with `announce_stored_clip` after its own bookkeeping.
InsertOutcome insert_or_keep(platform::App& app, sqlite3* conn, const ClipToStore& clip);

// For a store lock the watcher could not take at once: keeps `clip` behind
// the kept ones. The watcher never waits for a command's statements (a page
// reading a long list): while it waited, the next copy could replace this one
// on the clipboard unread.
InsertOutcome keep_while_store_busy(const ClipToStore& clip);

// Emits `clips-changed` and offers `queue_text` (if any) to the paste queue.
void announce_stored_clip(platform::App& app, sqlite3* conn, const std::string* queue_text);

// Tries the kept clips again, in order, when the store lock is free at once
// (the watcher, once per poll).
void retry_kept_clips(platform::App& app, const database::DbHandle& db);

std::size_t kept_clip_count();
// Forgets every kept clip (a clear of the history, tests).
void forget_kept_clips();

}  // namespace corvane::clipboard
