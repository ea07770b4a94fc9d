/*
 * Runs the tray icon against desktop counterparts: a trayer process for XEmbed docking and a
 * StatusNotifierWatcher on D-Bus for StatusNotifierItem. Each test creates the icon with the same
 * options and an Events recorder; input then comes from xdotool or from D-Bus method calls.
 * Docking, registration and events arrive through the main loop, so the tests pump it until the
 * expected state shows up. The place that create reports depends on what is running at that
 * moment, so the tests that check it settle first whether a tray is there.
 */
#include <gtest/gtest.h>

#include <memory>

#include "dbus_service.h"
#include "platform/gtk/tray_gtk.h"
#include "platform/tray.h"
#include "x_session.h"

#include <gdk/gdkx.h>
// Xlib defines Status as a macro; ours is a type.
#undef Status

namespace corvane::testing {
namespace {

using platform::ButtonState;
using platform::MouseButton;
using platform::TrayEvent;
using platform::TrayEventKind;

platform::TrayIconOptions options() {
  platform::TrayIconOptions o;
  o.id = "com.corvane.app";
  o.tooltip = "Corvane";
  // Two RGBA pixels that differ in colour and alpha, so a swapped channel or pixel order would
  // show. The item has to serve 0, 0, 255, 128 as 0x80, 0x00, 0x00, 0xff, with alpha moved to the
  // front.
  o.icon = {2, 1, {255, 0, 0, 255, 0, 0, 255, 128}};
  return o;
}

// Whether a system tray manager has taken the screen's tray selection.
bool tray_manager_runs() {
  Display* display = GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
  // The atom is made if it does not exist yet, so a missing tray shows up as a selection without
  // an owner. The S0 suffix ties the answer to screen 0.
  return XGetSelectionOwner(display, XInternAtom(display, "_NET_SYSTEM_TRAY_S0", False)) != None;
}

// The handler keeps a pointer to this object, so it has to stay in place while events are
// delivered. Pointers from find() lead into the vector and may dangle once a later event makes it
// grow: use them before pumping again.
struct Events {
  std::vector<TrayEvent> seen;
  platform::TrayHandler handler() {
    return [this](const TrayEvent& e) { seen.push_back(e); };
  }
  // Returns the oldest match. The state counts for clicks alone: after a pressed and a released
  // click, find(Click) skips the first and returns the second, while find(Enter) ignores the
  // state.
  const TrayEvent* find(TrayEventKind kind, ButtonState state = ButtonState::Released) const {
    for (const auto& e : seen)
      if (e.kind == kind && (kind != TrayEventKind::Click || e.state == state)) return &e;
    return nullptr;
  }
};

TEST(XEmbedTray, DocksInTheTrayAndReportsClicksWithTheIconRectangle) {
  Child trayer(
      {"trayer", "--edge", "top", "--align", "left", "--height", "32", "--widthtype", "request"});
  Events events;
  ASSERT_TRUE(platform::tray().create(options(), events.handler()));
  std::optional<platform::Rect> rect;
  // Docked once the tray has given the icon its place on the screen.
  auto placed = [&] {
    rect = platform::gtk::xembed_icon_geometry();
    return rect && rect->x >= 0 && rect->y >= 0 && rect->width > 1 && rect->height > 1;
  };
  ASSERT_TRUE(pump_until(placed, 10s));
  // The tray may still move or resize the icon after first placing it. Calling placed() again
  // refreshes rect, so the click below aims at the settled position.
  pump_for(300ms);
  ASSERT_TRUE(placed());
  const int cx = rect->x + int(rect->width / 2), cy = rect->y + int(rect->height / 2);
  ASSERT_EQ(run({"xdotool", "mousemove", std::to_string(cx), std::to_string(cy)}).exit_status, 0);
  ASSERT_EQ(run({"xdotool", "click", "3"}).exit_status, 0);
  // Waits for the release, which follows the press, so both can be looked up afterwards without
  // more pumping.
  ASSERT_TRUE(pump_until([&] { return events.find(TrayEventKind::Click) != nullptr; }));
  const TrayEvent* pressed = events.find(TrayEventKind::Click, ButtonState::Pressed);
  const TrayEvent* released = events.find(TrayEventKind::Click);
  ASSERT_TRUE(pressed);
  EXPECT_EQ(released->button, MouseButton::Right);
  EXPECT_EQ(released->position.x, cx);
  EXPECT_EQ(released->position.y, cy);
  EXPECT_EQ(released->icon_rect.x, rect->x);
  EXPECT_EQ(released->icon_rect.y, rect->y);
  EXPECT_EQ(released->icon_rect.width, rect->width);
  EXPECT_EQ(released->icon_rect.height, rect->height);
  EXPECT_TRUE(events.find(TrayEventKind::Enter));

  // The clicks come 60 ms apart, close enough to be taken as a double click.
  ASSERT_EQ(run({"xdotool", "click", "--repeat", "2", "--delay", "60", "1"}).exit_status, 0);
  ASSERT_TRUE(pump_until([&] { return events.find(TrayEventKind::DoubleClick) != nullptr; }));
  EXPECT_EQ(events.find(TrayEventKind::DoubleClick)->button, MouseButton::Left);

  // The trayer sits at the top left, so this point is well off the icon and the pointer has to
  // leave it.
  ASSERT_EQ(run({"xdotool", "mousemove", "900", "900"}).exit_status, 0);
  EXPECT_TRUE(pump_until([&] { return events.find(TrayEventKind::Leave) != nullptr; }));
  EXPECT_TRUE(platform::tray().set_tooltip("Corvane (paused)"));
}

constexpr char kWatcherXml[] = R"(<interface name="org.kde.StatusNotifierWatcher">
  <method name="RegisterStatusNotifierItem"><arg type="s" direction="in"/></method>
</interface>)";

// Calls a method of the item and returns the reply, which the caller must unref, or null when the
// call fails or gets no answer within 2000 ms. The item lives in this same process, so the call is
// asynchronous and the loop is pumped: a blocking call would keep the item from answering.
GVariant* call_item(GDBusConnection* bus, const std::string& service, const char* interface,
                    const char* method, GVariant* args) {
  GVariant* reply = nullptr;
  bool done = false;
  struct Pending {
    GVariant** reply;
    bool* done;
  } pending{&reply, &done};
  g_dbus_connection_call(
      bus, service.c_str(), "/StatusNotifierItem", interface, method, args, nullptr,
      G_DBUS_CALL_FLAGS_NONE, 2000, nullptr,
      [](GObject* s, GAsyncResult* r, gpointer user) {
        auto* p = static_cast<Pending*>(user);
        *p->reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(s), r, nullptr);
        *p->done = true;
      },
      &pending);
  pump_until([&] { return done; });
  return reply;
}

// Calls a pointer method of the item; true when it answered.
bool point_at_item(GDBusConnection* bus, const std::string& service, const char* method, int x,
                   int y) {
  GVariant* reply =
      call_item(bus, service, "org.kde.StatusNotifierItem", method, g_variant_new("(ii)", x, y));
  if (reply) g_variant_unref(reply);
  // The variant is already released here; just the pointer is compared. A method without results
  // still answers with an empty tuple, which is not null.
  return reply != nullptr;
}

TEST(StatusNotifierTray, RegistersWithTheWatcherAndTurnsActivationsIntoClicks) {
  DbusService watcher("org.kde.StatusNotifierWatcher", "/StatusNotifierWatcher", kWatcherXml);
  Events events;
  ASSERT_TRUE(platform::tray().create(options(), events.handler()));
  // Leaves time for a second registration to arrive, so that the count of one below means
  // something.
  pump_for(200ms);
  auto calls = watcher.calls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].method, "RegisterStatusNotifierItem");
  // "('org.kde.StatusNotifierItem-<pid>-1',)"
  ASSERT_EQ(calls[0].params.rfind("('org.kde.StatusNotifierItem-", 0), 0u) << calls[0].params;
  // Strips the two characters before the name and the three after it: "('ab',)" has 7 characters,
  // so substr(2, 2) gives "ab".
  const std::string registered = calls[0].params.substr(2, calls[0].params.size() - 5);
  EXPECT_FALSE(platform::gtk::xembed_icon_geometry());

  GVariant* title = call_item(watcher.bus, registered, "org.freedesktop.DBus.Properties", "Get",
                              g_variant_new("(ss)", "org.kde.StatusNotifierItem", "Title"));
  ASSERT_TRUE(title);
  GVariant* value = nullptr;
  // Get wraps the property in a variant; unpacking it yields a new reference that needs its own
  // unref besides the reply's.
  g_variant_get(title, "(v)", &value);
  EXPECT_STREQ(g_variant_get_string(value, nullptr), "Corvane");
  g_variant_unref(value);
  g_variant_unref(title);

  GVariant* pixmap = call_item(watcher.bus, registered, "org.freedesktop.DBus.Properties", "Get",
                               g_variant_new("(ss)", "org.kde.StatusNotifierItem", "IconPixmap"));
  ASSERT_TRUE(pixmap);
  gchar* printed = g_variant_print(pixmap, FALSE);
  // ARGB in network order: the red pixel, then the half-transparent blue one.
  EXPECT_STREQ(printed, "(<[(2, 1, [byte 0xff, 0xff, 0x00, 0x00, 0x80, 0x00, 0x00, 0xff])]>,)");
  g_free(printed);
  g_variant_unref(pixmap);

  ASSERT_TRUE(point_at_item(watcher.bus, registered, "Activate", 1700, 12));
  ASSERT_TRUE(pump_until([&] { return events.find(TrayEventKind::Click) != nullptr; }));
  const TrayEvent* click = events.find(TrayEventKind::Click);
  EXPECT_EQ(click->button, MouseButton::Left);
  EXPECT_EQ(click->position.x, 1700);
  EXPECT_EQ(click->position.y, 12);
  // Activate passes a point and no icon area, so the rectangle is empty.
  EXPECT_EQ(click->icon_rect.width, 0u);
  EXPECT_TRUE(events.find(TrayEventKind::Click, ButtonState::Pressed));

  // A second activation right after stands for a double click.
  ASSERT_TRUE(point_at_item(watcher.bus, registered, "Activate", 1700, 12));
  EXPECT_TRUE(pump_until([&] { return events.find(TrayEventKind::DoubleClick) != nullptr; }));

  ASSERT_TRUE(point_at_item(watcher.bus, registered, "ContextMenu", 5, 6));
  // Earlier clicks are still in the list, so the newest event is checked rather than the first
  // match. The list cannot be empty here.
  ASSERT_TRUE(pump_until([&] { return events.seen.back().button == MouseButton::Right; }));
  EXPECT_EQ(events.seen.back().position.x, 5);
}

TEST(StatusNotifierTray, RegistersAgainWithARestartedWatcher) {
  auto first = std::make_unique<DbusService>("org.kde.StatusNotifierWatcher",
                                             "/StatusNotifierWatcher", kWatcherXml);
  Events events;
  ASSERT_TRUE(platform::tray().create(options(), events.handler()));
  // The first watcher goes away before the second takes the same name, so the icon has to notice
  // the new owner. The second one starts with no calls, which makes its single entry a fresh
  // registration.
  first.reset();
  DbusService second("org.kde.StatusNotifierWatcher", "/StatusNotifierWatcher", kWatcherXml);
  ASSERT_TRUE(pump_until([&] { return !second.calls().empty(); }));
  pump_for(200ms);
  ASSERT_EQ(second.calls().size(), 1u);
  EXPECT_EQ(second.calls()[0].params.rfind("('org.kde.StatusNotifierItem-", 0), 0u);
}

TEST(StatusNotifierTray, WithoutAWatcherTheXEmbedIconIsUsed) {
  Child trayer({"trayer", "--edge", "top", "--height", "32"});
  // Without this wait the icon could be created before trayer owns the selection, and create would
  // then not report NotificationArea.
  ASSERT_TRUE(pump_until(tray_manager_runs, 10s));
  Events events;
  auto placed = platform::tray().create(options(), events.handler());
  ASSERT_TRUE(placed) << placed.error;
  EXPECT_EQ(*placed, platform::TrayPlace::NotificationArea);
  EXPECT_TRUE(pump_until([] { return platform::gtk::xembed_icon_geometry().has_value(); }, 10s));
}

// The icon is still made, and docks in a tray that starts later.
TEST(StatusNotifierTray, WithoutAWatcherOrATrayTheIconIsShownNowhere) {
  // A tray left running on this display would change the place reported below, so its absence is
  // checked first.
  ASSERT_FALSE(tray_manager_runs());
  Events events;
  auto placed = platform::tray().create(options(), events.handler());
  ASSERT_TRUE(placed) << placed.error;
  EXPECT_EQ(*placed, platform::TrayPlace::Nowhere);
  Child trayer({"trayer", "--edge", "top", "--height", "32"});
  EXPECT_TRUE(pump_until([] { return platform::gtk::xembed_icon_geometry().has_value(); }, 10s));
}

}  // namespace
}  // namespace corvane::testing
