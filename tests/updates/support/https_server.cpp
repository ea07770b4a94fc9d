/*
 * Runs a python3 HTTPS server as a child process and exchanges files with it in one folder:
 * routes.json goes in, the port file and requests.log come out. The constructor returns only once
 * the port is known, so url() is usable from then on. set_routes() may be called at any time after
 * that.
 */
#include "updates/support/https_server.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "updates/support/files.h"

extern char** environ;

namespace corvane::testing {

HttpsServer::HttpsServer(const std::filesystem::path& dir, const std::filesystem::path& cert,
                         const std::filesystem::path& key)
    : dir_(dir) {
  std::filesystem::create_directories(dir_);
  // Written before the child starts, so a routes table is already there when the script runs.
  set_routes(nlohmann::ordered_json::object());
  const auto port_file = dir_ / "port";
  std::vector<std::string> argv = {"python3",     CORVANE_TEST_HTTPS_SERVER,
                                   "--cert",      cert.string(),
                                   "--key",       key.string(),
                                   "--routes",    (dir_ / "routes.json").string(),
                                   "--port-file", port_file.string(),
                                   "--log",       (dir_ / "requests.log").string()};
  std::vector<char*> args;
  // The pointers refer into `argv`, which must not grow or change after this until the spawn is
  // done.
  for (auto& a : argv) args.push_back(a.data());
  args.push_back(nullptr);
  if (posix_spawnp(&pid_, "python3", nullptr, nullptr, args.data(), environ) != 0)
    throw std::runtime_error("cannot start python3");
  // If this throws, the destructor does not run, as construction never finished; wait_for_port
  // therefore reaps the child itself before throwing.
  wait_for_port(port_file);
}

// The server writes its port once it listens. On a busy machine starting
// python and its TLS module can take many seconds: wait as long as the
// server lives, up to a generous deadline.
void HttpsServer::wait_for_port(const std::filesystem::path& port_file) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
  while (!std::filesystem::exists(port_file)) {
    int status = 0;
    // WNOHANG gives 0 while the child runs and its pid once it has ended, which also reaps it.
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      throw std::runtime_error("the test HTTPS server ended before it listened");
    }
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
      pid_ = -1;
      throw std::runtime_error("the test HTTPS server did not listen within 2 minutes");
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // stoi throws on empty text, so the port file must hold its number as soon as it exists.
  port_ = std::stoi(read_file(port_file));
}

HttpsServer::~HttpsServer() {
  // The check matters because kill() with pid -1 would signal every process the user may signal.
  if (pid_ > 0) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
}

std::string HttpsServer::url(const std::string& path) const {
  return "https://127.0.0.1:" + std::to_string(port_) + path;
}

void HttpsServer::set_routes(const nlohmann::ordered_json& routes) {
  const auto tmp = dir_ / "routes.json.tmp";
  write_file(tmp, routes.dump());
  // A rename within one folder replaces the table in one step, so a reader sees either the old or
  // the new document, not half of one.
  std::filesystem::rename(tmp, dir_ / "routes.json");
}

std::vector<std::string> HttpsServer::requests() const {
  std::istringstream in(read_file(dir_ / "requests.log"));
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

}  // namespace corvane::testing
