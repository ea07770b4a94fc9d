#include "database/opened_file.h"

#include <fcntl.h>

#include <cstring>
#include <mutex>

#include <sqlite3.h>

namespace corvane::database {
namespace {

using OpenCall = int (*)(const char*, int, int);

OpenCall sqlite_open = nullptr;
// Set only while status_of_opened_file runs on this thread.
thread_local std::optional<struct stat>* watching = nullptr;

// What SQLite opens for itself on the way: the seed of its random numbers,
// and a stand-in that keeps a database off the standard descriptors.
bool sqlite_own(const char* path) {
  return std::strcmp(path, "/dev/urandom") == 0 || std::strcmp(path, "/dev/null") == 0;
}

// SQLite's file system calls are its own to replace (its unix layer offers
// it for this): every file it opens comes through here. Only an open made
// while this thread watches is looked at, on the descriptor itself.
int open_and_note(const char* path, int flags, int mode) {
  const int fd = sqlite_open(path, flags, mode);
  if (fd >= 0 && watching && !sqlite_own(path)) {
    struct stat st {};
    if (::fstat(fd, &st) == 0)
      *watching = st;
    else
      watching->reset();
  }
  return fd;
}

// Replaces the open call once, before the first store is opened; false
// where the default file layer does not let it.
bool watch_opens() {
  static bool installed = [] {
    sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
    if (!vfs || vfs->iVersion < 3 || !vfs->xGetSystemCall || !vfs->xSetSystemCall) return false;
    auto current = reinterpret_cast<OpenCall>(vfs->xGetSystemCall(vfs, "open"));
    if (!current) return false;
    sqlite_open = current;
    return vfs->xSetSystemCall(vfs, "open",
                               reinterpret_cast<sqlite3_syscall_ptr>(&open_and_note)) == SQLITE_OK;
  }();
  return installed;
}

}  // namespace

std::optional<struct stat> status_of_opened_file(const std::function<void()>& open) {
  std::optional<struct stat> seen;
  if (!watch_opens()) {
    open();
    return seen;
  }
  watching = &seen;
  try {
    open();
  } catch (...) {
    watching = nullptr;
    throw;
  }
  watching = nullptr;
  return seen;
}

}  // namespace corvane::database
