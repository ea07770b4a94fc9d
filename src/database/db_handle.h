#pragma once
// The one store connection of the process and the lock that guards it. SQLite
// runs without its own mutex, so every statement, on any thread, runs while
// its caller holds `lock`.

#include <memory>
#include <mutex>

#include <sqlite3.h>

namespace corvane::database {

struct Db {
  std::mutex lock;
  sqlite3* conn = nullptr;  // open until the process ends; never closed
};

// Shared by the managed state and the clipboard watcher.
using DbHandle = std::shared_ptr<Db>;

inline DbHandle make_db_handle(sqlite3* conn) {
  auto db = std::make_shared<Db>();
  db->conn = conn;
  return db;
}

}  // namespace corvane::database
