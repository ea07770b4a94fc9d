#include "platform/gtk/reveal_gio.h"

#include <gio/gio.h>

#include "base/log.h"
#include "platform/reveal.h"

namespace corvane::platform::gtk {
namespace {

constexpr char kService[] = "org.freedesktop.FileManager1";

std::string take_error(GError* error) {
  std::string text = error ? error->message : "unknown error";
  if (error) g_error_free(error);
  return text;
}

// Opens the folder that holds `file` with its default application; the
// application is started, not waited for. Anything but an existing folder
// is refused, so no file is ever handed to its own default application.
Status open_folder(GFile* file) {
  GFile* parent = g_file_get_parent(file);
  if (!parent) return Status::fail("the file has no containing folder");
  const bool folder =
      g_file_query_file_type(parent, G_FILE_QUERY_INFO_NONE, nullptr) == G_FILE_TYPE_DIRECTORY;
  gchar* uri = g_file_get_uri(parent);
  g_object_unref(parent);
  if (!folder) {
    g_free(uri);
    return Status::fail("the containing folder does not exist");
  }
  GError* error = nullptr;
  bool ok = g_app_info_launch_default_for_uri(uri, nullptr, &error);
  g_free(uri);
  return ok ? ok_status() : Status::fail(take_error(error));
}

// True when the service runs or the bus can start it.
bool service_available(GDBusConnection* bus) {
  for (const char* method : {"NameHasOwner", "ListActivatableNames"}) {
    bool owner = std::string_view(method) == "NameHasOwner";
    GVariant* reply = g_dbus_connection_call_sync(
        bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", method,
        owner ? g_variant_new("(s)", kService) : nullptr, nullptr, G_DBUS_CALL_FLAGS_NONE, 500,
        nullptr, nullptr);
    if (!reply) continue;
    bool found = false;
    if (owner) {
      gboolean has = FALSE;
      g_variant_get(reply, "(b)", &has);
      found = has;
    } else {
      GVariantIter* names = nullptr;
      const gchar* name = nullptr;
      g_variant_get(reply, "(as)", &names);
      while (!found && g_variant_iter_loop(names, "&s", &name)) found = g_str_equal(name, kService);
      g_variant_iter_free(names);
    }
    g_variant_unref(reply);
    if (found) return true;
  }
  return false;
}

struct GioReveal final : Reveal {
  Status reveal_file(const std::string& path) override {
    GFile* file = g_file_new_for_path(path.c_str());
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    if (!bus || !service_available(bus)) {
      if (bus) g_object_unref(bus);
      Status s = open_folder(file);
      g_object_unref(file);
      return s;
    }
    gchar* uri = g_file_get_uri(file);
    const gchar* uris[] = {uri, nullptr};
    // The answer is not awaited; a refusal falls back to opening the folder.
    g_dbus_connection_call(
        bus, kService, "/org/freedesktop/FileManager1", kService, "ShowItems",
        g_variant_new("(^ass)", uris, ""), nullptr, G_DBUS_CALL_FLAGS_NONE, -1, nullptr,
        [](GObject* source, GAsyncResult* res, gpointer user) {
          auto* file = static_cast<GFile*>(user);
          GError* error = nullptr;
          GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), res, &error);
          if (reply) {
            g_variant_unref(reply);
          } else {
            g_error_free(error);
            // The command has already answered: the log is the only place
            // left to say that nothing was opened.
            if (Status s = open_folder(file); !s)
              log_line("the file could not be revealed: " + s.error);
          }
          g_object_unref(file);
        },
        file);
    g_free(uri);
    g_object_unref(bus);
    return ok_status();
  }
};

}  // namespace

void install_reveal() {
  static GioReveal facility;
  set_reveal(&facility);
}

}  // namespace corvane::platform::gtk
