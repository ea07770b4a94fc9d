#include "database/clip_queries.h"

#include <algorithm>
#include <memory>
#include <string>

#include "database/open.h"
#include "database/statement.h"
#include "database/text_preview.h"
#include "platform/clock.h"

namespace corvane::database {
namespace {

// Computed by SQLite so the list never carries image data or a long text;
// octet_length and typeof of a column let SQLite answer from the row header
// alone. A long text lists as the head of its marker, and column 7 says the
// row still needs its preview, which is read by blob (a substr here would
// load the whole text).
#define CLIP_CONTENT_EXPR                                      \
  "CASE WHEN category = 'image'\n"                             \
  "THEN '__corvane_image__:' || octet_length(content)\n"       \
  "WHEN " LONG_TEXT                                            \
  "\n"                                                         \
  "THEN '__corvane_text__:' || octet_length(content) || ':'\n" \
  "ELSE content END"
#define LONG_TEXT "typeof(content) = 'text' AND octet_length(content) > 65536"
#define LIST_COLUMNS                                    \
  "SELECT id, " CLIP_CONTENT_EXPR                       \
  ", category, created_at, pinned, saved, expires_at, " \
  "category IS NOT 'image' AND " LONG_TEXT " FROM clips"

// Times have whole seconds; the id, which only grows, orders the clips of
// one second newest first.
#define LIST_ORDER " ORDER BY pinned DESC, created_at DESC, id DESC"

constexpr const char* kListSql = LIST_COLUMNS LIST_ORDER " LIMIT ?1";

constexpr const char* kCategoryListSql = LIST_COLUMNS " WHERE category = ?1" LIST_ORDER " LIMIT ?2";

#undef LIST_ORDER
#undef LIST_COLUMNS
#undef LONG_TEXT
#undef CLIP_CONTENT_EXPR

static_assert(kPreviewAboveBytes == 65536, "the list statement spells the limit out");

constexpr const char* kStatsSql =
    "SELECT COUNT(*),\n"
    "COALESCE(SUM(date(created_at, 'localtime') = date('now', 'localtime')), 0)\n"
    "FROM clips";

// Hands each readable row of the list statement `sql` to `sink`, in order.
template <class Sink>
Status read_rows(sqlite3* db, const char* sql, std::initializer_list<Param> params, Sink&& sink) {
  Statement st;
  if (auto s = prepare_bound(db, sql, params, st); !s) return s;
  int rc = sqlite3_step(st.stmt);
  // A failure on the first step means the query never ran; a later one only
  // cuts the list short.
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) return Status::fail(db_error_text(db));
  for (; rc == SQLITE_ROW; rc = sqlite3_step(st.stmt)) {
    auto row = map_clip_row(st.stmt);
    if (!row) continue;
    if (sqlite3_column_int(st.stmt, 7) == 1) {
      auto preview = read_text_preview(db, row->id);
      if (!preview) continue;
      row->content += *preview;
    }
    sink(std::move(*row));
  }
  return ok_status();
}

Result<std::vector<ClipRow>> read_list(sqlite3* db, const char* sql,
                                       std::initializer_list<Param> params) {
  using R = Result<std::vector<ClipRow>>;
  std::vector<ClipRow> rows;
  Status s = read_rows(db, sql, params, [&](ClipRow&& row) { rows.push_back(std::move(row)); });
  if (!s) return R::fail(std::move(s.error));
  return R::ok(std::move(rows));
}

}  // namespace

int db_purge_expired(sqlite3* db) {
  const std::int64_t now = platform::unix_seconds_now();
  if (!exec_bound(db,
                  "DELETE FROM clips WHERE expires_at IS NOT NULL AND expires_at > 0 AND "
                  "expires_at <= ?1",
                  {now})) {
    return 0;
  }
  return sqlite3_changes(db);
}

Result<std::vector<ClipRow>> db_get_clips(sqlite3* db, std::int64_t limit) {
  db_purge_expired(db);
  return read_list(db, kListSql, {std::clamp<std::int64_t>(limit, 0, kClipListLimit)});
}

std::string db_clip_revision(sqlite3* db) {
  // data_version moves with every commit of another connection; this
  // connection's own changes show in its count of changed rows instead. Both
  // start again on a connection opened anew (the store file replaced), so the
  // connection's serial comes first. An unreadable data_version gives the
  // empty text, which matches nothing.
  Statement st;
  if (!prepare_bound(db, "PRAGMA data_version", {}, st) || sqlite3_step(st.stmt) != SQLITE_ROW)
    return {};
  return std::to_string(db_connection_serial(db)) + "." +
         std::to_string(sqlite3_column_int64(st.stmt, 0)) + "." +
         std::to_string(sqlite3_total_changes64(db));
}

Result<ClipListSince> db_get_clips_since(sqlite3* db, std::string_view since, std::int64_t limit) {
  using R = Result<ClipListSince>;
  db_purge_expired(db);
  limit = std::clamp<std::int64_t>(limit, 0, kClipListLimit);
  ClipListSince out{db_clip_revision(db), std::nullopt, std::nullopt};
  if (!out.revision.empty() && out.revision == since) return R::ok(std::move(out));
  // Rows the page holds as they are now are hashed and let go as they are
  // read: a delta never holds the whole list, whatever its texts weigh.
  auto held = recall_clip_list(std::string(since), limit);
  const EarlierClipList earlier = earlier_clip_list(held.get());
  auto digest = std::make_shared<ClipListDigest>();
  ClipList rows;
  std::vector<std::int64_t> order;
  Status read = read_rows(db, kListSql, {limit}, [&](ClipRow&& row) {
    const ClipRowDigest d = digest_clip_row(row);
    digest->push_back(d);
    if (held) order.push_back(row.id);
    if (!earlier_list_holds(earlier, d)) rows.push_back(std::move(row));
  });
  if (!read) return R::fail(std::move(read.error));
  remember_clip_list(out.revision, limit, std::move(digest));
  if (held)
    out.delta = ClipListDelta{std::move(rows), std::move(order)};
  else
    out.clips = std::move(rows);
  return R::ok(std::move(out));
}

Result<std::vector<ClipRow>> db_get_clips_by_category(sqlite3* db, std::string_view category) {
  db_purge_expired(db);
  return read_list(db, kCategoryListSql, {category, kClipListLimit});
}

Result<std::string> db_get_clip_content(sqlite3* db, std::int64_t id) {
  using R = Result<std::string>;
  Statement st;
  if (auto s = prepare_bound(db, "SELECT content FROM clips WHERE id = ?1", {id}, st); !s) {
    return R::fail(s.error);
  }
  int rc = sqlite3_step(st.stmt);
  if (rc == SQLITE_DONE) return R::fail("Query returned no rows");
  if (rc != SQLITE_ROW) return R::fail(db_error_text(db));
  auto content = column_text(st.stmt, 0);
  if (!content) return R::fail("clip content is not valid text");
  return R::ok(std::move(*content));
}

ClipStats db_get_clip_stats(sqlite3* db) {
  db_purge_expired(db);
  Statement st;
  if (!prepare_bound(db, kStatsSql, {}, st) || sqlite3_step(st.stmt) != SQLITE_ROW) return {};
  auto total = column_int(st.stmt, 0);
  auto today = column_int(st.stmt, 1);
  if (!total || !today) return {};
  return {*total, *today};
}

}  // namespace corvane::database
