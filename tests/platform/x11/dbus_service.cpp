/*
 * Puts an object on the session bus under a given name and passes each method call to a handler.
 * Calls are dispatched by the main context of the thread that constructed the service, so that
 * context has to be iterated for them to arrive.
 */
#include "dbus_service.h"

#include <gtest/gtest.h>

#include "x_session.h"

namespace corvane::testing {

DbusService::DbusService(const std::string& name, const std::string& path,
                         const std::string& interface_xml, MethodHandler handler)
    : on_call(std::move(handler)) {
  gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  // g_bus_get_sync would return the connection shared by the whole process, so a new one is opened
  // from the address.
  bus = g_dbus_connection_new_for_address_sync(
      address,
      GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                           G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, nullptr, nullptr);
  g_free(address);
  EXPECT_TRUE(bus);
  if (!bus) return;
  GDBusNodeInfo* node =
      g_dbus_node_info_new_for_xml(("<node>" + interface_xml + "</node>").c_str(), nullptr);
  EXPECT_TRUE(node);
  if (!node) return;
  static const GDBusInterfaceVTable vtable = {
      [](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
         GVariant* params, GDBusMethodInvocation* invocation, gpointer user) {
        // The handler runs before the reply goes out, so a caller that has its answer knows the
        // handler is done.
        static_cast<DbusService*>(user)->on_call(method, params);
        g_dbus_method_invocation_return_value(invocation, nullptr);
      },
      nullptr,
      nullptr,
      {}};
  // The object is registered before the name is requested; a client that sees the name then finds
  // the object already there.
  object = g_dbus_connection_register_object(bus, path.c_str(), node->interfaces[0], &vtable, this,
                                             nullptr, nullptr);
  g_dbus_node_info_unref(node);
  GVariant* reply = g_dbus_connection_call_sync(
      bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
      g_variant_new("(su)", name.c_str(), 4u), G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, 2000,
      nullptr, nullptr);
  EXPECT_TRUE(reply);
  if (!reply) return;
  g_variant_unref(reply);
}

// The constructor can stop early, so bus may be null and object may be 0. Closing the connection
// also gives up the name.
DbusService::~DbusService() {
  if (!bus) return;
  if (object) g_dbus_connection_unregister_object(bus, object);
  g_dbus_connection_close_sync(bus, nullptr, nullptr);
  g_object_unref(bus);
}

}  // namespace corvane::testing
