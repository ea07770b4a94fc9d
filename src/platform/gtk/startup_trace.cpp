/*
 * Prints time-stamped marks for web process and page load events. The trace functions connect
 * handlers to WebKit signals, and those handlers report through startup_mark. A signal emitted
 * before its handler is connected leaves no mark, so tracing must be set up before the spawn or
 * load.
 */
#include "platform/gtk/startup_trace.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "base/log.h"

namespace corvane::platform::gtk {
namespace {

bool enabled() {
  // The environment is read at the first call only; setting the variable later changes nothing.
  static const bool on = std::getenv("CORVANE_TRACE_STARTUP") != nullptr;
  return on;
}

void on_spawn(WebKitWebContext* context, gpointer) {
  startup_mark("web process spawn");
  // Disconnects itself, so later spawns in this context are not marked.
  g_signal_handlers_disconnect_by_func(context, reinterpret_cast<gpointer>(on_spawn), nullptr);
}

void on_load(WebKitWebView* view, WebKitLoadEvent event, gpointer) {
  switch (event) {
    case WEBKIT_LOAD_STARTED:
      startup_mark("page load started");
      break;
    case WEBKIT_LOAD_COMMITTED:
      startup_mark("page load committed");
      break;
    case WEBKIT_LOAD_FINISHED:
      startup_mark("page load finished");
      g_signal_handlers_disconnect_by_func(view, reinterpret_cast<gpointer>(on_load), nullptr);
      break;
    default:
      break;
  }
}

void on_page_loaded(WebKitWebView*, WebKitLoadEvent event, gpointer label) {
  if (event == WEBKIT_LOAD_FINISHED)
    startup_mark((std::string("page loaded ") + static_cast<const char*>(label)).c_str());
}

}  // namespace

void startup_mark(const char* what) {
  if (!enabled()) return;
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  char line[256];
  // Seconds and nanoseconds both become milliseconds: 12 s and 345678900 ns print as 12345.679.
  // Text too long for the buffer is cut.
  std::snprintf(line, sizeof line, "corvane-startup %.3f %s", ts.tv_sec * 1e3 + ts.tv_nsec / 1e6,
                what);
  log_exact(line);
}

void trace_web_context(WebKitWebContext* context) {
  if (!enabled()) return;
  // Emitted just before each web process is spawned.
  g_signal_connect(context, "initialize-web-extensions", G_CALLBACK(on_spawn), nullptr);
}

void trace_first_load(WebKitWebView* view) {
  if (enabled()) g_signal_connect(view, "load-changed", G_CALLBACK(on_load), nullptr);
}

void trace_page_loads(WebKitWebView* view, const std::string& label) {
  if (!enabled()) return;
  // The handler can outlive `label`, so it gets its own copy, freed when the connection goes away.
  g_signal_connect_data(
      view, "load-changed", G_CALLBACK(on_page_loaded), g_strdup(label.c_str()),
      [](gpointer data, GClosure*) { g_free(data); }, GConnectFlags(0));
}

}  // namespace corvane::platform::gtk
