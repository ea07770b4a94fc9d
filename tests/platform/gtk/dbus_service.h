#pragma once
// A stand-in service on the test's session bus. It runs on a thread and a
// connection of its own, as another process would, so the code under test
// may call it synchronously from the main thread.

#include <gio/gio.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace corvane::testing {

struct DbusCall {
  std::string method;
  std::string params;  // printed, e.g. "('org.kde.StatusNotifierItem-1-1',)"
};

struct DbusService {
  // Owns `name` and serves `interface_xml` (one interface) at `path`; every
  // method answers with no value and is recorded.
  DbusService(const std::string& name, const std::string& path, const std::string& interface_xml);
  ~DbusService();
  DbusService(const DbusService&) = delete;
  DbusService& operator=(const DbusService&) = delete;

  std::vector<DbusCall> calls();
  // The service's connection, for calling back into the code under test.
  GDBusConnection* bus = nullptr;

 private:
  GMainContext* context = nullptr;
  GMainLoop* loop = nullptr;
  std::thread thread;
  std::mutex mutex;
  std::vector<DbusCall> recorded;
  bool ready = false;
};

}  // namespace corvane::testing
