/*
 * Keeps one process per data folder and lets a later start ask the running one to show itself.
 * claim_data_folder decides by a file lock who that process is; the holder then answers on a Unix
 * socket whose path instance_socket derives from the folder. The exchange is one line each way,
 * "show" and "shown". The lock must be held before listen_for_later_starts is called, as that
 * removes whatever lies at the socket's path.
 */
#include "platform/framework/single_instance.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <thread>

#include "base/detached_thread.h"

namespace corvane::platform {
namespace {

// The arrays end in a zero byte that must not be sent, hence the sizeof minus one at both sends.
constexpr char kShow[] = "show\n";
constexpr char kShown[] = "shown\n";

std::string system_text() { return std::strerror(errno); }

Result<sockaddr_un> socket_address(const std::filesystem::path& path) {
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  const std::string p = path.string();
  // The comparison leaves room for the closing zero: where sun_path has 108 bytes, a path of 107
  // still fits.
  if (p.size() >= sizeof addr.sun_path) return fail("the socket path is too long: " + p);
  std::memcpy(addr.sun_path, p.c_str(), p.size() + 1);
  return Result<sockaddr_un>::ok(addr);
}

// Reads until `want` bytes or a line end arrived, for at most `timeout`;
// `timed_out` tells a silent peer from one that closed the connection.
std::string read_line(int fd, std::chrono::milliseconds timeout, std::size_t want,
                      bool* timed_out = nullptr) {
  std::string got;
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  if (timed_out) *timed_out = false;
  // A line end counts only as the last byte received, so text after it in the same read makes the
  // callers' comparison fail.
  while (got.size() < want && (got.empty() || got.back() != '\n')) {
    // Worked out anew each round, so a peer that sends byte by byte cannot stretch the wait past
    // the deadline.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      if (timed_out) *timed_out = true;
      break;
    }
    pollfd p{fd, POLLIN, 0};
    int r = ::poll(&p, 1, int(left.count()));
    if (r < 0 && errno == EINTR) continue;
    if (r == 0 && timed_out) *timed_out = true;
    if (r <= 0) break;
    char buf[16];
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    // Zero bytes mean that the peer closed the connection; `timed_out` stays false.
    if (n <= 0) break;
    got.append(buf, std::size_t(n));
  }
  return got;
}

// Serves one connection at a time; a peer that connects and says nothing holds up the others for
// about two seconds.
void answer_later_starts(int listener, const std::function<void()>& on_show) {
  for (;;) {
    int conn = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (conn < 0) {
      if (errno == EINTR || errno == ECONNABORTED) continue;
      return;
    }
    if (read_line(conn, std::chrono::seconds(2), 16) == kShow) {
      // Runs before the reply, so "shown" tells the other side that on_show has returned.
      on_show();
      (void)!::send(conn, kShown, sizeof kShown - 1, MSG_NOSIGNAL);
    }
    ::close(conn);
  }
}

}  // namespace

// Three outcomes: true when the lock was taken, false when another holder has it, and a failure
// when the file could not be opened or locked.
Result<bool> claim_data_folder(const std::filesystem::path& data_dir) {
  const std::filesystem::path lock = data_dir / "corvane.lock";
  // Close-on-exec: a restart into a new build takes the lock again.
  int fd = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return fail(lock.string() + ": " + system_text());
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    // errno is read here and kept as text, because close() may change it.
    const bool held = errno == EWOULDBLOCK;
    const std::string why = system_text();
    ::close(fd);
    if (held) return Result<bool>::ok(false);
    return fail(lock.string() + ": " + why);
  }
  return Result<bool>::ok(true);  // the descriptor stays open until the process ends
}

std::filesystem::path instance_socket(const std::filesystem::path& runtime_dir,
                                      const std::filesystem::path& data_dir) {
  // The path is made absolute first, so a relative and an absolute spelling of the folder lead to
  // the same name. Symbolic links are not resolved.
  const std::size_t h = std::hash<std::string>{}(std::filesystem::absolute(data_dir).string());
  char name[40];
  // Eight characters, sixteen hex digits, five more characters and the closing zero make 30 bytes,
  // which fits the 40.
  std::snprintf(name, sizeof name, "corvane-%016zx.sock", h);
  return runtime_dir / name;
}

Status listen_for_later_starts(const std::filesystem::path& socket, std::function<void()> on_show) {
  auto addr = socket_address(socket);
  if (!addr) return Status::fail(addr.error);
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return Status::fail(system_text());
  // Whoever holds the data folder's lock owns the name: a file left there
  // by a program that ended is stale.
  ::unlink(socket.c_str());
  // bind creates the socket file, so its mode can be set only after this succeeds.
  const bool bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&*addr), sizeof *addr) == 0;
  if (bound) ::chmod(socket.c_str(), 0600);
  if (!bound || ::listen(fd, 8) != 0) {
    // The text is taken from errno before close() can overwrite it.
    Status s = Status::fail(socket.string() + ": " + system_text());
    ::close(fd);
    return s;
  }
  // The thread owns the descriptor and on_show from here on and is never joined. on_show is called
  // on that thread, so it must not count on running on the caller's, and what it refers to has to
  // outlive this function.
  std::thread([fd, on_show = std::move(on_show)] {
    name_this_thread("instance-door");
    answer_later_starts(fd, on_show);
  }).detach();
  return ok_status();
}

HandOver ask_running_instance_to_show(const std::filesystem::path& socket,
                                      std::chrono::milliseconds timeout) {
  // Trouble before a connection stands is reported as absent: nobody could be asked.
  auto addr = socket_address(socket);
  if (!addr) return HandOver::absent;
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return HandOver::absent;
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&*addr), sizeof *addr) != 0) {
    ::close(fd);
    return HandOver::absent;
  }
  bool timed_out = false;
  // If the send fails, read_line is not called and `timed_out` stays false, which leads to absent.
  // The timeout covers only the wait for the reply.
  const bool shown =
      ::send(fd, kShow, sizeof kShow - 1, MSG_NOSIGNAL) == ssize_t(sizeof kShow - 1) &&
      read_line(fd, timeout, 16, &timed_out) == kShown;
  ::close(fd);
  if (shown) return HandOver::shown;
  // Silent means that the peer took the connection but did not finish an answer in time; one that
  // closed it or replied with something else counts as absent.
  return timed_out ? HandOver::silent : HandOver::absent;
}

}  // namespace corvane::platform
