#pragma once
// A stand-in service on the test's session bus, on a connection of its own
// so calls from the code under test really cross the bus.

#include <gio/gio.h>

#include <functional>
#include <string>

namespace corvane::testing {

using MethodHandler = std::function<void(const std::string& method, GVariant* params)>;

struct DbusService {
  GDBusConnection* bus = nullptr;
  guint object = 0;
  MethodHandler on_call;

  // Owns `name` and serves `interface_xml` (one interface) at `path`; every
  // method answers with no value.
  DbusService(const std::string& name, const std::string& path, const std::string& interface_xml,
              MethodHandler handler);
  ~DbusService();
  DbusService(const DbusService&) = delete;
  DbusService& operator=(const DbusService&) = delete;
};

}  // namespace corvane::testing
