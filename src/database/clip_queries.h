#pragma once
// Reading clips: the expiry purge, the two lists, one clip's content and the
// statistics. Callers hold the store lock.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <sqlite3.h>

#include "base/result.h"
#include "database/clip_list_memo.h"
#include "database/clip_row.h"

namespace corvane::database {

inline constexpr std::int64_t kClipListLimit = 2000;

struct ClipStats {
  std::int64_t total = 0;
  std::int64_t today = 0;  // created on the local calendar date of now

  bool operator==(const ClipStats&) const = default;
};

// Deletes clips whose positive `expires_at` is not later than now. Answers the
// number of clips removed (0 also when the delete failed, which is ignored).
int db_purge_expired(sqlite3* db);

// After a purge: at most 2000 clips, pinned first, then newest first, with
// image clips listed as the image marker. Unreadable rows are left out.
// `limit` (at most 2000) answers only the head of that list.
Result<std::vector<ClipRow>> db_get_clips(sqlite3* db, std::int64_t limit = kClipListLimit);
Result<std::vector<ClipRow>> db_get_clips_by_category(sqlite3* db, std::string_view category);

// A text that changes whenever the store's rows may have changed: a change
// made through this connection or committed by any other one (another
// process included). Equal texts mean the same clips, so a caller holding the
// list read after one need not read it again. Empty when it cannot be read.
std::string db_clip_revision(sqlite3* db);

// What `db_get_clips_since` answers: the revision the list was read at and
// either nothing (the revision was still `since`; an empty revision never
// is), what changed since the list answered at `since`, or the whole list.
struct ClipListSince {
  std::string revision;
  std::optional<std::vector<ClipRow>> clips;
  std::optional<ClipListDelta> delta;
};

// After a purge (which changes the revision when it removes a clip, so an
// expiry is never missed): the revision and, unless it equals `since`, the
// list as `db_get_clips` answers it, given as what changed when the list
// answered at `since` is still remembered. The revision is read before the
// list, so a change in between shows as a new revision next time.
Result<ClipListSince> db_get_clips_since(sqlite3* db, std::string_view since,
                                         std::int64_t limit = kClipListLimit);

// The full content of one clip; "Query returned no rows" when the id is unused.
Result<std::string> db_get_clip_content(sqlite3* db, std::int64_t id);

// After a purge: all clips and today's; any failure gives (0, 0).
ClipStats db_get_clip_stats(sqlite3* db);

}  // namespace corvane::database
