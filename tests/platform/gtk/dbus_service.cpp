/*
 * Serves one recording D-Bus object from a thread with its own main context and connection. The
 * constructor blocks until that thread has tried to register the object and request the name. From
 * then on the thread's loop answers calls and appends them to a list, which shares a mutex with
 * the ready flag. The destructor stops the loop and joins the thread, which closes its connection
 * on the way out.
 */
#include "dbus_service.h"

#include <gtest/gtest.h>

#include <condition_variable>

#include "x_session.h"

namespace corvane::testing {
namespace {

GDBusConnection* connect_to_session_bus() {
  gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  GDBusConnection* bus = g_dbus_connection_new_for_address_sync(
      address,
      GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                           G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, nullptr, nullptr);
  g_free(address);
  return bus;
}

bool own(GDBusConnection* bus, const std::string& name) {
  GVariant* reply = g_dbus_connection_call_sync(
      bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
      g_variant_new("(su)", name.c_str(), 4u), G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, 2000,
      nullptr, nullptr);
  if (!reply) return false;
  g_variant_unref(reply);
  return true;
}

}  // namespace

DbusService::DbusService(const std::string& name, const std::string& path,
                         const std::string& interface_xml) {
  context = g_main_context_new();
  loop = g_main_loop_new(context, FALSE);
  std::condition_variable started;
  thread = std::thread([&, this] {
    // GDBus delivers an object's method calls to the context that is the thread's default at
    // registration, so this has to come first.
    g_main_context_push_thread_default(context);
    bus = connect_to_session_bus();
    GDBusNodeInfo* node =
        g_dbus_node_info_new_for_xml(("<node>" + interface_xml + "</node>").c_str(), nullptr);
    static const GDBusInterfaceVTable vtable = {
        [](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
           GVariant* params, GDBusMethodInvocation* invocation, gpointer user) {
          auto* self = static_cast<DbusService*>(user);
          gchar* printed = g_variant_print(params, FALSE);
          {
            std::lock_guard lock(self->mutex);
            self->recorded.push_back({method, printed});
          }
          g_free(printed);
          g_dbus_method_invocation_return_value(invocation, nullptr);
        },
        nullptr,
        nullptr,
        {}};
    // The name is requested last, so a client that sees it on the bus finds the object already in
    // place.
    bool ok = bus && node &&
              g_dbus_connection_register_object(bus, path.c_str(), node->interfaces[0], &vtable,
                                                this, nullptr, nullptr) &&
              own(bus, name);
    if (node) g_dbus_node_info_unref(node);
    {
      // `ready` is set on failure too, or the constructor would wait forever. Notifying under the
      // lock keeps `started`, a local of the constructor, alive until the call is done.
      std::lock_guard lock(mutex);
      ready = true;
      started.notify_all();
    }
    EXPECT_TRUE(ok) << "cannot serve " << name;
    g_main_loop_run(loop);
    if (bus) {
      g_dbus_connection_close_sync(bus, nullptr, nullptr);
      g_object_unref(bus);
    }
    g_main_context_pop_thread_default(context);
  });
  std::unique_lock lock(mutex);
  started.wait(lock, [this] { return ready; });
}

DbusService::~DbusService() {
  g_main_loop_quit(loop);
  thread.join();
  g_main_loop_unref(loop);
  g_main_context_unref(context);
}

std::vector<DbusCall> DbusService::calls() {
  std::lock_guard lock(mutex);
  return recorded;
}

}  // namespace corvane::testing
