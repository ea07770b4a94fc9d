#pragma once
// Reading the island's list queries: a row that does not map is left out,
// a failed step ends the list with the rows read so far, and only a failure
// to prepare or bind rejects, with the store's text.

#include <initializer_list>
#include <string_view>
#include <utility>
#include <vector>

#include <sqlite3.h>

#include "base/result.h"
#include "database/statement.h"

namespace corvane::notch {

// `map(stmt)` gives an optional record for the current row.
template <class Map>
auto list_rows(sqlite3* db, std::string_view sql, std::initializer_list<database::Param> params,
               Map map) {
  using Rows = std::vector<typename decltype(map(nullptr))::value_type>;
  database::Statement st;
  if (auto s = database::prepare_bound(db, sql, params, st); !s) return Result<Rows>::fail(s.error);
  Rows rows;
  while (sqlite3_step(st.stmt) == SQLITE_ROW) {
    if (auto row = map(st.stmt)) rows.push_back(std::move(*row));
  }
  return Result<Rows>::ok(std::move(rows));
}

}  // namespace corvane::notch
