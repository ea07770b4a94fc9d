#pragma once
// A loopback HTTPS server (python3's http.server in TLS) started by the test,
// answering paths from a routes table that the test can change at any time.

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace corvane::testing {

class HttpsServer {
 public:
  HttpsServer(const std::filesystem::path& dir, const std::filesystem::path& cert,
              const std::filesystem::path& key);
  ~HttpsServer();
  HttpsServer(const HttpsServer&) = delete;
  HttpsServer& operator=(const HttpsServer&) = delete;

  int port() const { return port_; }
  // "https://127.0.0.1:<port><path>"
  std::string url(const std::string& path) const;
  // Replaces the routes table (see the script for a route's keys).
  void set_routes(const nlohmann::ordered_json& routes);
  // One line per request so far: "<path> <accept> <user agent>".
  std::vector<std::string> requests() const;

 private:
  void wait_for_port(const std::filesystem::path& port_file);

  std::filesystem::path dir_;
  pid_t pid_ = -1;
  int port_ = 0;
};

}  // namespace corvane::testing
