/*
 * Runs the store's prepared statements and reads their columns strictly. prepare_bound compiles
 * and binds, exec_bound builds on it and steps to the end, and readers of rows step for themselves
 * and then call the column helpers. The Statement object owns the compiled statement, so it is
 * finalised on early returns too.
 */
#include "database/statement.h"

#include <utf8proc.h>

namespace corvane::database {
namespace {

bool bind_one(sqlite3_stmt* stmt, int index, const Param& p) {
  int rc = SQLITE_OK;
  if (std::holds_alternative<std::int64_t>(p)) {
    rc = sqlite3_bind_int64(stmt, index, std::get<std::int64_t>(p));
  } else if (std::holds_alternative<std::string_view>(p)) {
    auto text = std::get<std::string_view>(p);
    rc = sqlite3_bind_text64(stmt, index, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
  } else {
    rc = sqlite3_bind_null(stmt, index);
  }
  return rc == SQLITE_OK;
}

bool valid_utf8(const unsigned char* s, std::size_t n) {
  std::size_t i = 0;
  while (i < n) {
    utf8proc_int32_t cp = 0;
    // Gives the bytes used by one code point: 2 for C3 A9, but an error for C3 alone at the end.
    // Refusing 0 as well keeps the loop from standing still.
    auto used = utf8proc_iterate(s + i, static_cast<utf8proc_ssize_t>(n - i), &cp);
    if (used <= 0) return false;
    i += static_cast<std::size_t>(used);
  }
  return true;
}

}  // namespace

std::string db_error_text(sqlite3* db) { return sqlite3_errmsg(db); }

Status prepare_bound(sqlite3* db, std::string_view sql, std::initializer_list<Param> params,
                     Statement& out) {
  if (sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &out.stmt, nullptr) !=
      SQLITE_OK) {
    return Status::fail(db_error_text(db));
  }
  // SQLite counts parameters from 1, so {id, value} binds id to ?1 and value to ?2.
  int index = 1;
  for (const auto& p : params) {
    if (!bind_one(out.stmt, index++, p)) return Status::fail(db_error_text(db));
  }
  return ok_status();
}

Status exec_bound(sqlite3* db, std::string_view sql, std::initializer_list<Param> params) {
  Statement st;
  if (auto s = prepare_bound(db, sql, params, st); !s) return s;
  int rc;
  // Rows are stepped over unread, because the statement has finished only at SQLITE_DONE.
  while ((rc = sqlite3_step(st.stmt)) == SQLITE_ROW) {
  }
  if (rc != SQLITE_DONE) return Status::fail(db_error_text(db));
  return ok_status();
}

std::optional<std::string> column_text(sqlite3_stmt* stmt, int col) {
  // The type is tested before the read, since sqlite3_column_text converts other types.
  if (sqlite3_column_type(stmt, col) != SQLITE_TEXT) return std::nullopt;
  const unsigned char* s = sqlite3_column_text(stmt, col);
  // Asked after the text, so it counts that text's UTF-8 bytes; using this length also keeps
  // embedded NULs.
  auto n = static_cast<std::size_t>(sqlite3_column_bytes(stmt, col));
  if (s == nullptr && n > 0) return std::nullopt;  // out of memory
  if (!valid_utf8(s, n)) return std::nullopt;
  return std::string(reinterpret_cast<const char*>(s), n);
}

std::optional<std::int64_t> column_int(sqlite3_stmt* stmt, int col) {
  // Without this test SQLite would convert silently, reading the text "12" as 12.
  if (sqlite3_column_type(stmt, col) != SQLITE_INTEGER) return std::nullopt;
  return sqlite3_column_int64(stmt, col);
}

}  // namespace corvane::database
