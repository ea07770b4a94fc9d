#include "platform/gtk/view_paint.h"

#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

namespace corvane::platform::gtk {
namespace {

WebKitSettings* shared_settings = nullptr;

std::vector<WebKitWebView*>& transparent_views() {
  static auto* v = new std::vector<WebKitWebView*>;
  return *v;
}

// Mesa draws GL in software (llvmpipe) where it reaches no render node or is
// told to; a changed frame then costs 10-20 times what it costs without GL.
// CORVANE_GL=hardware or =software overrides the guess.
bool gpu_gl() {
  static const bool found = [] {
    if (const char* said = g_getenv("CORVANE_GL")) return std::string(said) == "hardware";
    const char* forced = g_getenv("LIBGL_ALWAYS_SOFTWARE");
    if (forced && *forced && std::string(forced) != "0" && std::string(forced) != "false")
      return false;
    GDir* dir = g_dir_open("/dev/dri", 0, nullptr);
    if (!dir) return false;
    bool any = false;
    while (const char* name = g_dir_read_name(dir)) {
      std::string path = std::string("/dev/dri/") + name;
      if (std::string_view(name).starts_with("renderD") && access(path.c_str(), R_OK | W_OK) == 0)
        any = true;
    }
    g_dir_close(dir);
    return any;
  }();
  return found;
}

// Painted without GL compositing, a page's pixels that turn transparent keep
// their old colour (a moved or faded element leaves its ghost), so a clear
// background needs GL. It only shows where a compositing manager blends the
// window; an uncomposited screen shows black for it, which an opaque black
// backdrop gives just the same.
void apply_background(WebKitWebView* view, bool clear) {
  GdkRGBA colour{0, 0, 0, clear ? 0.0 : 1.0};
  webkit_web_view_set_background_color(view, &colour);
}

void apply_mode() {
  bool see_through = views_see_through();
  // In this order no frame paints a clear background without GL.
  if (see_through && shared_settings)
    webkit_settings_set_hardware_acceleration_policy(shared_settings,
                                                     WEBKIT_HARDWARE_ACCELERATION_POLICY_ALWAYS);
  for (WebKitWebView* v : transparent_views()) apply_background(v, see_through);
  if (!see_through && shared_settings)
    webkit_settings_set_hardware_acceleration_policy(shared_settings,
                                                     WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
}

void forget_view(GtkWidget* view, gpointer) {
  auto& views = transparent_views();
  views.erase(std::remove(views.begin(), views.end(), WEBKIT_WEB_VIEW(view)), views.end());
}

}  // namespace

bool views_see_through() { return gpu_gl() && gdk_screen_is_composited(gdk_screen_get_default()); }

void follow_paint_mode(WebKitSettings* shared) {
  shared_settings = shared;
  apply_mode();
  static const bool watching =
      (g_signal_connect(gdk_screen_get_default(), "composited-changed",
                        G_CALLBACK(+[](GdkScreen*, gpointer) { apply_mode(); }), nullptr),
       true);
  (void)watching;
}

void paint_transparent(WebKitWebView* view) {
  transparent_views().push_back(view);
  g_signal_connect(view, "destroy", G_CALLBACK(forget_view), nullptr);
  apply_background(view, views_see_through());
}

}  // namespace corvane::platform::gtk
