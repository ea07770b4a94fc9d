// The StatusNotifierItem tray icon: an object on the session bus that the
// desktop's watcher shows. It reports activations, not raw clicks.
#include <gio/gio.h>
#include <unistd.h>

#include <chrono>

#include "platform/gtk/tray_backends.h"
#include "platform/gtk/tray_icon_image.h"

namespace corvane::platform::gtk {
namespace {

// Serves as both the watcher's bus name and its interface name in the calls below.
constexpr char kWatcher[] = "org.kde.StatusNotifierWatcher";
constexpr char kItemPath[] = "/StatusNotifierItem";
constexpr char kItemInterface[] = "org.kde.StatusNotifierItem";

// GDBus checks incoming calls against this description and itself refuses unknown methods or wrong
// argument types, so method_call can unpack its arguments unchecked. A property added here also
// needs an answer in get_property, or it falls through to the empty string.
constexpr char kIntrospection[] = R"xml(<node>
 <interface name="org.kde.StatusNotifierItem">
  <property name="Category" type="s" access="read"/>
  <property name="Id" type="s" access="read"/>
  <property name="Title" type="s" access="read"/>
  <property name="Status" type="s" access="read"/>
  <property name="WindowId" type="i" access="read"/>
  <property name="IconName" type="s" access="read"/>
  <property name="IconPixmap" type="a(iiay)" access="read"/>
  <property name="OverlayIconName" type="s" access="read"/>
  <property name="OverlayIconPixmap" type="a(iiay)" access="read"/>
  <property name="AttentionIconName" type="s" access="read"/>
  <property name="AttentionIconPixmap" type="a(iiay)" access="read"/>
  <property name="AttentionMovieName" type="s" access="read"/>
  <property name="ToolTip" type="(sa(iiay)ss)" access="read"/>
  <property name="ItemIsMenu" type="b" access="read"/>
  <property name="Menu" type="o" access="read"/>
  <method name="ContextMenu"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
  <method name="Activate"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
  <method name="SecondaryActivate"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
  <method name="Scroll"><arg name="delta" type="i" direction="in"/><arg name="orientation" type="s" direction="in"/></method>
  <signal name="NewTitle"/>
  <signal name="NewIcon"/>
  <signal name="NewToolTip"/>
  <signal name="NewStatus"><arg name="status" type="s"/></signal>
 </interface>
</node>)xml";

// The state behind the exported object. It holds the reference to the bus connection, and title
// serves as both the Title and the ToolTip text.
struct SniItem {
  GDBusConnection* bus = nullptr;
  std::string service;
  std::string id;
  std::string title;
  RgbaImage argb;
  TrayHandler handler;
  // The time of the last activation that may still become half of a double click; the zero value
  // means there is none.
  std::chrono::steady_clock::time_point last_activate{};
  std::string watcher_owner{};  // the watcher instance that has the item
};

SniItem* current = nullptr;  // main thread only

// Builds an array holding one image. The bytes are copied into the variant, and the result is
// floating, so whoever takes it owns it.
GVariant* pixmaps(const RgbaImage& argb) {
  GVariantBuilder b;
  g_variant_builder_init(&b, G_VARIANT_TYPE("a(iiay)"));
  g_variant_builder_add_value(
      &b, g_variant_new("(ii@ay)", int(argb.width), int(argb.height),
                        g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, argb.rgba.data(),
                                                  argb.rgba.size(), 1)));
  return g_variant_builder_end(&b);
}

// An empty array has no element to take a type from, so the type is spelled out.
GVariant* no_pixmaps() { return g_variant_new_array(G_VARIANT_TYPE("(iiay)"), nullptr, 0); }

GVariant* get_property(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                       const gchar* name, GError**, gpointer) {
  // Needs current to be set, which is why create_sni_tray fills it before it registers the object.
  const SniItem& item = *current;
  const std::string_view p = name;
  if (p == "Category") return g_variant_new_string("ApplicationStatus");
  if (p == "Id") return g_variant_new_string(item.id.c_str());
  if (p == "Title") return g_variant_new_string(item.title.c_str());
  if (p == "Status") return g_variant_new_string("Active");
  if (p == "WindowId") return g_variant_new_int32(0);
  if (p == "IconPixmap") return pixmaps(item.argb);
  if (p == "OverlayIconPixmap" || p == "AttentionIconPixmap") return no_pixmaps();
  if (p == "ToolTip")
    return g_variant_new("(s@a(iiay)ss)", "", no_pixmaps(), item.title.c_str(), "");
  // Tells the desktop that a plain click should activate the item and not just open a menu.
  if (p == "ItemIsMenu") return g_variant_new_boolean(FALSE);
  // The type "o" does not admit an empty string, so this property needs a well-formed path even
  // with no menu behind it.
  if (p == "Menu") return g_variant_new_object_path("/NO_DBUSMENU");
  return g_variant_new_string("");  // the icon and movie names: pixmaps only
}

// Turns one bus call into the events a mouse would give: a Click becomes a Pressed and a Released
// event at the same point, a DoubleClick a single event with its state left at the default.
void click(TrayEventKind kind, MouseButton button, int x, int y) {
  TrayEvent event;
  event.kind = kind;
  event.button = button;
  event.position = {double(x), double(y)};
  // A copy, so the callable stays alive through both calls whatever becomes of current meanwhile.
  auto handler = current->handler;
  if (kind == TrayEventKind::DoubleClick) {
    handler(event);
    return;
  }
  event.state = ButtonState::Pressed;
  handler(event);
  event.state = ButtonState::Released;
  handler(event);
}

void method_call(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
                 GVariant* params, GDBusMethodInvocation* invocation, gpointer) {
  const std::string_view m = method;
  gint x = 0, y = 0;
  // Scroll carries an integer and a string, which "(ii)" would not match; it gets a reply but
  // raises no event. The arguments are read before the reply, because replying gives up the
  // invocation that holds them.
  if (m != "Scroll") g_variant_get(params, "(ii)", &x, &y);
  // Answered before the handler runs, so the desktop does not wait for whatever the handler does.
  g_dbus_method_invocation_return_value(invocation, nullptr);
  if (m == "Activate") {
    // No double click exists here: a second activation within the double
    // click time stands for one.
    auto now = std::chrono::steady_clock::now();
    bool twice = now - current->last_activate < std::chrono::milliseconds(double_click_ms());
    // Clearing the time after a double click keeps a third activation from pairing with the
    // second. With a limit of 400 ms, activations at 0, 300 and 500 ms past the first give Click,
    // DoubleClick, Click.
    current->last_activate = twice ? std::chrono::steady_clock::time_point{} : now;
    click(twice ? TrayEventKind::DoubleClick : TrayEventKind::Click, MouseButton::Left, x, y);
  } else if (m == "SecondaryActivate") {
    click(TrayEventKind::Click, MouseButton::Middle, x, y);
  } else if (m == "ContextMenu") {
    click(TrayEventKind::Click, MouseButton::Right, x, y);
  }
}

// Blocks for up to two seconds. With the no-auto-start flag a watcher that is not running makes
// the call fail instead of being launched by the bus.
bool register_with_watcher(GDBusConnection* bus, const std::string& service) {
  GError* error = nullptr;
  GVariant* reply = g_dbus_connection_call_sync(
      bus, kWatcher, "/StatusNotifierWatcher", kWatcher, "RegisterStatusNotifierItem",
      g_variant_new("(s)", service.c_str()), nullptr, G_DBUS_CALL_FLAGS_NO_AUTO_START, 2000,
      nullptr, &error);
  if (!reply) {
    g_error_free(error);
    return false;
  }
  g_variant_unref(reply);
  return true;
}

// A watcher that starts later (or restarts) is told about the item again.
void on_watcher_appeared(GDBusConnection* bus, const gchar*, const gchar* owner, gpointer) {
  // The watch also reports the watcher that was there from the start; comparing owners avoids
  // registering with it twice. A restarted watcher has a new unique name, so it passes this test.
  if (!current || current->watcher_owner == owner) return;
  current->watcher_owner = owner;
  register_with_watcher(bus, current->service);
}

// Gives the unique connection name behind a well-known one, in the form ":1.42", or an empty
// string when there is no owner or the call fails.
std::string name_owner(GDBusConnection* bus, const char* name) {
  GVariant* reply = g_dbus_connection_call_sync(
      bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "GetNameOwner",
      g_variant_new("(s)", name), G_VARIANT_TYPE("(s)"), G_DBUS_CALL_FLAGS_NONE, 1000, nullptr,
      nullptr);
  if (!reply) return {};
  const gchar* owner = nullptr;
  // "&s" borrows the text from the reply, so it is copied before the reply is released.
  g_variant_get(reply, "(&s)", &owner);
  std::string out = owner;
  g_variant_unref(reply);
  return out;
}

// Without the do-not-queue flag the bus could put this connection in line behind another owner;
// with it, a taken name is refused at once.
bool request_name(GDBusConnection* bus, const std::string& name) {
  GVariant* reply = g_dbus_connection_call_sync(
      bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
      g_variant_new("(su)", name.c_str(), 4u /* do not queue */), G_VARIANT_TYPE("(u)"),
      G_DBUS_CALL_FLAGS_NONE, 1000, nullptr, nullptr);
  if (!reply) return false;
  guint32 result = 0;
  g_variant_get(reply, "(u)", &result);
  g_variant_unref(reply);
  return result == 1;  // primary owner
}

// Needs current to be set. The null destination broadcasts the signal to whoever listens on the
// bus.
void emit(const char* signal, GVariant* args = nullptr) {
  g_dbus_connection_emit_signal(current->bus, nullptr, kItemPath, kItemInterface, signal, args,
                                nullptr);
}

}  // namespace

// The order matters: the item's data, then the object, then the registration, since a watcher may
// ask for the properties as soon as it knows the item. The calls block, so the caller waits for
// the bus.
Status create_sni_tray(const TrayIconOptions& options, TrayHandler handler) {
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  if (!bus) return Status::fail("no session bus");
  GVariant* owner = g_dbus_connection_call_sync(
      bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "NameHasOwner",
      g_variant_new("(s)", kWatcher), G_VARIANT_TYPE("(b)"), G_DBUS_CALL_FLAGS_NONE, 1000, nullptr,
      nullptr);
  // Stays FALSE if the query itself fails, which then counts as having no watcher.
  gboolean watcher = FALSE;
  if (owner) {
    g_variant_get(owner, "(b)", &watcher);
    g_variant_unref(owner);
  }
  // The process id keeps two running programs apart: process 4321 asks for
  // org.kde.StatusNotifierItem-4321-1.
  std::string service = "org.kde.StatusNotifierItem-" + std::to_string(getpid()) + "-1";
  if (!watcher || !request_name(bus, service)) {
    g_object_unref(bus);
    return Status::fail("no StatusNotifierWatcher on the session bus");
  }
  // From here the item holds the bus reference; the failure paths before and after release it
  // themselves.
  current = new SniItem{
      bus, service, options.id, options.tooltip, tray_argb(options.icon), std::move(handler)};
  static GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kIntrospection, nullptr);
  // There is no setter because the description declares its properties read-only.
  static const GDBusInterfaceVTable vtable = {method_call, get_property, nullptr, {}};
  guint object = g_dbus_connection_register_object(bus, kItemPath, node->interfaces[0], &vtable,
                                                   nullptr, nullptr, nullptr);
  if (!object || !register_with_watcher(bus, service)) {
    // The object goes first, since its callbacks read through current.
    if (object) g_dbus_connection_unregister_object(bus, object);
    delete current;
    current = nullptr;
    g_object_unref(bus);
    return Status::fail("the StatusNotifierWatcher refused the item");
  }
  // Stored before the main loop can deliver the watch's first report. If the lookup fails, the
  // empty owner merely leads to a second registration.
  current->watcher_owner = name_owner(bus, kWatcher);
  g_bus_watch_name_on_connection(bus, kWatcher, G_BUS_NAME_WATCHER_FLAGS_NONE, on_watcher_appeared,
                                 nullptr, nullptr, nullptr);
  return ok_status();
}

Status set_sni_tooltip(const std::string& tooltip) {
  if (!current) return Status::fail("no tray icon");
  // Changed before the signals go out: they carry no text, and a desktop that hears them reads the
  // properties again.
  current->title = tooltip;
  emit("NewTitle");
  emit("NewToolTip");
  return ok_status();
}

}  // namespace corvane::platform::gtk
