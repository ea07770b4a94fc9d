#pragma once
// The one store connection of the process and the lock that guards it. SQLite
// runs without its own mutex, so every statement, on any thread, runs while
// its caller holds `lock`.

#include <sys/types.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <string>

#include <sqlite3.h>

namespace corvane::database {

struct Db;

// The store's lock. Taking it also makes sure that the connection still
// works on the file at the store's path: a store file removed or replaced
// while the program runs is noticed here, before the holder's statements,
// and the store at that path is opened in its place.
class StoreLock {
 public:
  explicit StoreLock(Db& db) : db_(db) {}
  void lock();
  bool try_lock();
  void unlock() { mutex_.unlock(); }

 private:
  Db& db_;
  std::mutex mutex_;
};

// The file the connection has open, as the store's path named it then.
struct StoreFile {
  std::string path;  // empty: not followed (stores of tests, in memory)
  dev_t dev = 0;
  ino_t ino = 0;
  // After a failed reopen: when to try again, and what was logged.
  std::chrono::steady_clock::time_point retry_at;
  std::string fault;
};

struct Db {
  StoreLock lock{*this};
  sqlite3* conn = nullptr;  // open until the process ends, or until its file is gone
  StoreFile file;
};

// Shared by the managed state and the clipboard watcher.
using DbHandle = std::shared_ptr<Db>;

// A connection whose file is not followed.
DbHandle make_db_handle(sqlite3* conn);
// The connection to the store file at `path`, followed from now on.
DbHandle make_db_handle(sqlite3* conn, const std::string& path);

// With the lock held: opens the store at its path again when that path no
// longer names the connection's file, and logs it. A failed reopen keeps
// the old connection and is tried again a second later.
void follow_store_file(Db& db);

}  // namespace corvane::database
