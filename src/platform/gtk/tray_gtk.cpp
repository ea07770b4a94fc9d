/*
 * Hands tray creation and tooltip changes to the main thread, with a time limit on each wait.
 * Creation tries the StatusNotifierItem first and the XEmbed icon second, and the backend it
 * records decides where later tooltip changes go.
 */
#include "platform/gtk/tray_gtk.h"

#include <gtk/gtk.h>

#include <memory>

#include "platform/gtk/main_thread.h"
#include "platform/gtk/tray_backends.h"

namespace corvane::platform::gtk {
namespace {

using namespace std::chrono_literals;

enum class Backend { None, Sni, XEmbed };

struct GtkTray final : Tray {
  Backend backend = Backend::None;  // main thread only

  Result<TrayPlace> create(const TrayIconOptions& options, TrayHandler handler) override {
    // The closure shares this result and copies its arguments, so if it runs after the wait has
    // timed out it still writes to live memory.
    auto placed = std::make_shared<Result<TrayPlace>>();
    auto self = this;
    if (!run_on_main([=] { *placed = self->create_on_main(options, handler); }, 2000ms))
      return fail("creating the tray icon timed out");
    return *placed;
  }

  Status set_tooltip(const std::string& tooltip) override {
    auto status = std::make_shared<Status>();
    auto self = this;
    if (!run_on_main(
            [=] {
              *status = self->backend == Backend::Sni      ? set_sni_tooltip(tooltip)
                        : self->backend == Backend::XEmbed ? set_xembed_tooltip(tooltip)
                                                           : Status::fail("no tray icon");
            },
            1000ms))
      return Status::fail("setting the tooltip timed out");
    return *status;
  }

  Result<TrayPlace> create_on_main(const TrayIconOptions& options, const TrayHandler& handler) {
    if (backend != Backend::None) return fail("the tray icon exists already");
    // Both attempts get their own copy of the handler, so a failed first one leaves it whole for
    // the second.
    if (create_sni_tray(options, handler)) {
      backend = Backend::Sni;
      return Result<TrayPlace>::ok(TrayPlace::NotificationArea);
    }
    auto placed = create_xembed_tray(options, handler);
    // Nowhere counts as success too. After a real failure backend stays None, and create may be
    // called again.
    if (placed) backend = Backend::XEmbed;
    return placed;
  }
};

}  // namespace

int double_click_ms() {
  gint ms = 400;
  g_object_get(gtk_settings_get_default(), "gtk-double-click-time", &ms, nullptr);
  return ms;
}

void install_tray() {
  static GtkTray facility;
  set_tray(&facility);
}

}  // namespace corvane::platform::gtk
