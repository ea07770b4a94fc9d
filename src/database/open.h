#pragma once
// Opening the store file: the connection, its schema, migrations and seeds.

#include <string>

#include <sqlite3.h>

#include "base/result.h"

namespace corvane::database {

inline constexpr int kBusyTimeoutMs = 5000;

// Opens (creating when missing) and migrates the store at `path`. On failure
// the error starts with "failed to open database" or "failed to create
// tables", followed by SQLite's own reason. A file that is not the user's
// alone (another user's, also behind a link, or one with a second hard link)
// is refused untouched, judged on the descriptor SQLite opened.
Result<sqlite3*> db_try_open(const std::string& path);

// As db_try_open, but a failure stops the process: the message goes to
// standard error and the exit status is 1. Used once, at start-up.
sqlite3* db_open(const std::string& path);

// The number db_try_open gave `db`, one more for each connection it opened
// in this process; 0 for a connection it did not open.
long long db_connection_serial(sqlite3* db);

}  // namespace corvane::database
