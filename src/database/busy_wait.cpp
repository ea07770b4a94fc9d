/*
 * Swaps SQLite's busy timeout for a scope and recognises lock failures.
 */
#include "database/busy_wait.h"

#include "database/open.h"

namespace corvane::database {

ShortBusyWait::ShortBusyWait(sqlite3* db, std::chrono::milliseconds wait) : db_(db) {
  sqlite3_busy_timeout(db_, static_cast<int>(wait.count()));
}

ShortBusyWait::~ShortBusyWait() { sqlite3_busy_timeout(db_, kBusyTimeoutMs); }

bool db_last_failure_was_lock(sqlite3* db) {
  // The low byte is the primary code: SQLITE_BUSY_SNAPSHOT, 517, masks to 5, SQLITE_BUSY.
  const int primary = sqlite3_extended_errcode(db) & 0xFF;
  return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

}  // namespace corvane::database
