#pragma once
// How long a statement waits for a lock that another process holds on the
// store file. Commands wait the full busy timeout; the clipboard watcher,
// whose store lock every command would queue behind, waits only briefly and
// keeps what it could not insert for a later try.

#include <chrono>

#include <sqlite3.h>

namespace corvane::database {

// Sets the connection's busy wait to `wait` for the life of this object,
// then back to the connection's normal busy timeout. Hold the store lock.
class ShortBusyWait {
 public:
  ShortBusyWait(sqlite3* db, std::chrono::milliseconds wait);
  ~ShortBusyWait();
  ShortBusyWait(const ShortBusyWait&) = delete;
  ShortBusyWait& operator=(const ShortBusyWait&) = delete;

 private:
  sqlite3* db_;
};

// True when the connection's last failure came from a lock held elsewhere
// (busy or locked), which a later try can get past.
bool db_last_failure_was_lock(sqlite3* db);

}  // namespace corvane::database
