#pragma once
// Small helpers around prepared statements, local to the store: a statement
// that finalises itself, positional parameters, and strict column reads.

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include <sqlite3.h>

#include "base/result.h"

namespace corvane::database {

struct Statement {
  sqlite3_stmt* stmt = nullptr;

  Statement() = default;
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  ~Statement() { sqlite3_finalize(stmt); }
};

// A positional parameter: NULL, a 64-bit integer or a text. Texts are bound
// without a copy, so they must outlive the statement's run.
using Param = std::variant<std::nullptr_t, std::int64_t, std::string_view>;

// The connection's last error as text.
std::string db_error_text(sqlite3* db);

// Compiles `sql` and binds `params` to ?1, ?2, ... in order.
Status prepare_bound(sqlite3* db, std::string_view sql, std::initializer_list<Param> params,
                     Statement& out);

// Compiles, binds and runs a statement that answers no rows.
Status exec_bound(sqlite3* db, std::string_view sql, std::initializer_list<Param> params);

// Column reads that refuse a value of another storage class: a text column
// must hold valid UTF-8 text, an integer column an integer.
std::optional<std::string> column_text(sqlite3_stmt* stmt, int col);
std::optional<std::int64_t> column_int(sqlite3_stmt* stmt, int col);

}  // namespace corvane::database
