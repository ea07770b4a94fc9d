#pragma once
// Clips the watcher decided to store while another process held the store
// file locked. They are kept, newest few only, and inserted in copy order at
// the next polls; every insert of the watcher goes through here so a new clip
// never overtakes a kept one.

#include <cstddef>
#include <optional>
#include <string>

#include <sqlite3.h>

#include "database/db_handle.h"
#include "platform/app.h"

namespace corvane::clipboard {

struct NewClip {
  std::string content;
  std::string category;
  // Offered to the paste queue once stored: the content itself (a text
  // clip), or the text that came with an image.
  bool queue_content = false;
  std::optional<std::string> queue_text;
};

enum class InsertOutcome { stored, kept, failed };

// With the store lock held: inserts the kept clips, then `clip`. A clip that
// meets a lock held elsewhere is kept (the first such failure of each clip is
// logged; the oldest is dropped, and logged, beyond the bound). Kept clips
// that go in now are announced here; for `clip` itself the caller announces
// it with `announce_stored_clip` after its own bookkeeping.
InsertOutcome insert_or_keep(platform::App& app, sqlite3* conn, NewClip& clip);

// Emits `clips-changed` and offers the clip's text to the paste queue.
void announce_stored_clip(platform::App& app, sqlite3* conn, const NewClip& clip);

// Tries the kept clips again, in order (the watcher, once per poll).
void retry_kept_clips(platform::App& app, const database::DbHandle& db);

std::size_t kept_clip_count();
// Forgets every kept clip (tests).
void forget_kept_clips();

}  // namespace corvane::clipboard
