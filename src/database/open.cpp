#include "database/open.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "database/large_records.h"
#include "database/migrate.h"
#include "database/opened_file.h"
#include "platform/framework/fatal.h"

namespace corvane::database {
namespace {

constexpr const char* kSerialKey = "corvane.connection";
std::atomic<std::intptr_t> opened_connections{0};

bool is_file_path(const std::string& path) {
  return !path.empty() && path != ":memory:" && !path.starts_with("file:");
}

// The store holds every copied secret: its file is made before SQLite makes
// it, readable by the user only, and one an earlier start left readable to
// others is closed. SQLite gives its journal the store file's mode.
void keep_to_owner(const std::string& path) {
  if (!is_file_path(path)) return;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0600);
  if (fd < 0) return;  // SQLite reports why
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::getuid() &&
      (st.st_mode & 077) != 0)
    ::fchmod(fd, st.st_mode & 0700);
  ::close(fd);
  for (const char* suffix : {"-journal", "-wal", "-shm"}) {
    const std::string side = path + suffix;
    if (::lstat(side.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::getuid() &&
        (st.st_mode & 077) != 0)
      ::chmod(side.c_str(), st.st_mode & 0700);
  }
}

// Why the file SQLite opened for `path` is not a store of this user alone,
// or nothing. A file of another user, also behind a link, would hand them
// every later copy; so would a second hard link, another name for the same
// file where others may read it. A link to the user's own file is fine.
std::string not_own_store(const std::string& path, const std::optional<struct stat>& opened) {
  struct stat st {};
  if (opened)
    st = *opened;
  else if (::stat(path.c_str(), &st) != 0)  // SQLite kept a descriptor it had
    return "the store file " + path + " cannot be checked: " + std::strerror(errno);
  struct stat name {};
  const bool linked = ::lstat(path.c_str(), &name) == 0 && S_ISLNK(name.st_mode);
  const std::string file = "the store file " + path + (linked ? " links to a file that " : " ");
  if (!S_ISREG(st.st_mode)) return file + "is not a regular file";
  if (st.st_uid != ::getuid()) return file + "belongs to another user";
  if (st.st_nlink == 0) return file + "was removed while it was opened";
  if (st.st_nlink > 1)
    return file + "has " + std::to_string(st.st_nlink) +
           " hard links: others may read it under another name";
  return {};
}

}  // namespace

long long db_connection_serial(sqlite3* db) {
  return reinterpret_cast<std::intptr_t>(sqlite3_get_clientdata(db, kSerialKey));
}

Result<sqlite3*> db_try_open(const std::string& path) {
  const std::string fixed = "failed to open database";
  if (path.find('\0') != std::string::npos) {
    return fail(fixed + ": path holds a NUL character");
  }
  use_huge_pages_for_large_records();
  keep_to_owner(path);
  sqlite3* db = nullptr;
  // No SQLite mutex: the program's own store lock keeps the connection to one
  // thread at a time.
  const int flags =
      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX;
  int opened = SQLITE_ERROR;
  const auto file =
      status_of_opened_file([&] { opened = sqlite3_open_v2(path.c_str(), &db, flags, nullptr); });
  if (opened != SQLITE_OK) {
    std::string reason = db ? sqlite3_errmsg(db) : "out of memory";
    sqlite3_close(db);
    return fail(fixed + ": " + reason);
  }
  // Nothing has been read or written yet: a file that is not the user's
  // own is left exactly as it was.
  if (std::string fault = is_file_path(path) ? not_own_store(path, file) : ""; !fault.empty()) {
    sqlite3_close(db);
    return fail(fixed + ": " + fault);
  }
  sqlite3_extended_result_codes(db, 1);
  sqlite3_set_clientdata(db, kSerialKey, reinterpret_cast<void*>(++opened_connections), nullptr);
  sqlite3_busy_timeout(db, kBusyTimeoutMs);
  if (auto migrated = db_migrate(db); !migrated) {
    sqlite3_close(db);
    return fail(migrated.error);
  }
  return Result<sqlite3*>::ok(db);
}

sqlite3* db_open(const std::string& path) {
  auto db = db_try_open(path);
  if (!db) platform::stop_start_up(db.error, EXIT_FAILURE);
  return *db;
}

}  // namespace corvane::database
