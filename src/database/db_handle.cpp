/*
 * Keeps the shared connection on the file that the store's path names. Both ways of taking
 * StoreLock run follow_store_file, which compares the path's device and inode with the recorded
 * ones and swaps the connection when they differ. Since conn can change at each lock, read it
 * after locking and don't keep it past the unlock.
 */
#include "database/db_handle.h"

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>

#include "base/log.h"
#include "database/open.h"

namespace corvane::database {
namespace {

constexpr std::chrono::seconds kRetryAfterFailure{1};

// An inode number is unique only within its device, so both must match.
bool same_file(const StoreFile& f, const struct stat& st) {
  return st.st_dev == f.dev && st.st_ino == f.ino;
}

void note_fault(StoreFile& f, const std::string& fault) {
  f.retry_at = std::chrono::steady_clock::now() + kRetryAfterFailure;
  // The retry time has moved on, but a fault repeated unchanged is logged only once.
  if (fault == f.fault) return;
  f.fault = fault;
  log_line(fault);
}

}  // namespace

void StoreLock::lock() {
  mutex_.lock();
  try {
    follow_store_file(db_);
  } catch (...) {
    // A lock guard whose lock() throws never unlocks, so the mutex is released here.
    mutex_.unlock();
    throw;
  }
}

bool StoreLock::try_lock() {
  if (!mutex_.try_lock()) return false;
  try {
    follow_store_file(db_);
  } catch (...) {
    mutex_.unlock();
    throw;
  }
  return true;
}

DbHandle make_db_handle(sqlite3* conn) {
  auto db = std::make_shared<Db>();
  db->conn = conn;
  return db;
}

DbHandle make_db_handle(sqlite3* conn, const std::string& path) {
  auto db = make_db_handle(conn);
  struct stat st {};
  // The path stays empty, so follow_store_file leaves this connection alone.
  if (::stat(path.c_str(), &st) != 0) return db;
  db->file = {path, st.st_dev, st.st_ino, {}, {}};
  return db;
}

void follow_store_file(Db& db) {
  StoreFile& f = db.file;
  if (f.path.empty()) return;
  struct stat st {};
  const bool present = ::stat(f.path.c_str(), &st) == 0;
  if (present && same_file(f, st)) return;
  if (!f.fault.empty() && std::chrono::steady_clock::now() < f.retry_at) return;
  const std::string what = present ? "replaced" : "removed";
  // The folder may have gone with it.
  if (!present) ::mkdir(std::filesystem::path(f.path).parent_path().c_str(), 0700);
  auto opened = db_try_open(f.path);
  if (!opened) {
    note_fault(f, "the store file " + f.path + " was " + what +
                      " while running and cannot be opened again: " + opened.error);
    return;
  }
  // Read again after opening, because db_try_open may have created the file and so given it a new
  // inode.
  if (::stat(f.path.c_str(), &st) != 0) {
    sqlite3_close(*opened);
    note_fault(f, "the store file " + f.path + " was " + what + " while running and is gone again");
    return;
  }
  // The old connection goes only once its successor is ready; close_v2 accepts one that still has
  // unfinished statements.
  sqlite3_close_v2(db.conn);
  db.conn = *opened;
  f = {f.path, st.st_dev, st.st_ino, {}, {}};
  log_line("the store file " + f.path + " was " + what + " while running; opened it again");
}

}  // namespace corvane::database
