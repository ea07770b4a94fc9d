/*
 * Replaces the running process with the executable found under its own path, after ending its
 * child processes. The order matters: the file is checked first, while failure still costs
 * nothing, then the children are ended, output is flushed and execv is called.
 */
#include "platform/framework/restart.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string_view>
#include <thread>
#include <vector>

namespace corvane::platform {
namespace {

// A snapshot of the direct children, taken from /proc; grandchildren and children started later
// are not in it.
std::vector<pid_t> child_processes() {
  std::vector<pid_t> out;
  const pid_t self = ::getpid();
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", ec)) {
    const std::string name = entry.path().filename().string();
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream in(entry.path() / "stat");
    std::string stat((std::istreambuf_iterator<char>(in)), {});
    // "pid (comm) state ppid ...": the name may hold anything, so read after its end.
    const auto close = stat.rfind(')');
    // A process that ended since the listing leaves nothing to read and is skipped.
    if (close == std::string::npos) continue;
    char state = 0;
    int ppid = 0;
    // For "42 (a) b) S 7" the scan starts after the last bracket and finds state S and parent 7.
    if (std::sscanf(stat.c_str() + close + 1, " %c %d", &state, &ppid) == 2 && ppid == self)
      out.push_back(static_cast<pid_t>(std::stoi(name)));
  }
  return out;
}

// True once `pid` has ended and is reaped (by us or by whoever watches it).
bool reaped(pid_t pid) {
  int status = 0;
  const pid_t got = ::waitpid(pid, &status, WNOHANG);
  // ECHILD means there is no such child to wait for any more, which counts as done.
  return got == pid || (got < 0 && errno == ECHILD);
}

void end_children(std::chrono::milliseconds grace) {
  std::vector<pid_t> children = child_processes();
  for (pid_t pid : children) ::kill(pid, SIGTERM);
  const auto deadline = std::chrono::steady_clock::now() + grace;
  while (!children.empty()) {
    std::erase_if(children, reaped);
    if (children.empty()) break;
    if (std::chrono::steady_clock::now() >= deadline) {
      // What outlasted the grace period is killed and waited for without WNOHANG, so it is reaped
      // before the exec.
      for (pid_t pid : children) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
      }
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

}  // namespace

Result<std::filesystem::path> installed_executable() {
  std::error_code ec;
  std::string p = std::filesystem::read_symlink("/proc/self/exe", ec).string();
  if (ec) return fail(ec.message());
  constexpr std::string_view kDeleted = " (deleted)";
  // The kernel appends this mark once the file was replaced; without the cut the path would name
  // no file.
  if (p.ends_with(kDeleted)) p.resize(p.size() - kDeleted.size());
  return Result<std::filesystem::path>::ok(p);
}

std::string restart_process(char** argv, std::chrono::milliseconds grace) {
  auto exe = installed_executable();
  if (!exe) return exe.error;
  if (::access(exe->c_str(), X_OK) != 0) return exe->string() + ": " + std::strerror(errno);
  end_children(grace);
  // execv discards the stdio buffers, so unwritten output would be lost.
  std::fflush(nullptr);
  // Used when no arguments were handed in: the path alone serves as argv[0].
  char* fallback[] = {const_cast<char*>(exe->c_str()), nullptr};
  ::execv(exe->c_str(), argv && argv[0] ? argv : fallback);
  // execv returns only on failure.
  return exe->string() + ": " + std::strerror(errno);
}

}  // namespace corvane::platform
