#pragma once
// Reading the island's list queries: a row that does not map is left out,
// a failed step ends the list with the rows read so far.

#include <utility>
#include <vector>

#include <sqlite3.h>

namespace corvane::notch {

// `map(stmt)` gives an optional record for the current row.
template <class Map>
auto read_mapped_rows(sqlite3_stmt* stmt, Map map) {
  std::vector<typename decltype(map(stmt))::value_type> out;
  while (sqlite3_step(stmt) == SQLITE_ROW) {
    if (auto item = map(stmt)) out.push_back(std::move(*item));
  }
  return out;
}

}  // namespace corvane::notch
