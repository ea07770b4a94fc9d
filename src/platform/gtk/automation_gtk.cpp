/*
 * Hooks the web context so that each session it starts learns the program's name and version, then
 * gets the existing main view whenever it asks for one. Sessions share one target record, passed
 * through both signals as their data pointer.
 */
#include "platform/gtk/automation_gtk.h"

#include <cstring>

namespace corvane::platform::gtk {
namespace {

struct AutomationTarget {
  WebKitWebView* main_view;
  const PackageInfo* package;
};

WebKitWebView* on_create_web_view(WebKitAutomationSession*, gpointer data) {
  return static_cast<AutomationTarget*>(data)->main_view;
}

void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer data) {
  auto* t = static_cast<AutomationTarget*>(data);
  WebKitApplicationInfo* info = webkit_application_info_new();
  webkit_application_info_set_name(info, t->package->name.c_str());
  webkit_application_info_set_version(info, guint64(t->package->version.major),
                                      guint64(t->package->version.minor),
                                      guint64(t->package->version.patch));
  webkit_automation_session_set_application_info(session, info);
  webkit_application_info_unref(info);
  g_signal_connect(session, "create-web-view", G_CALLBACK(on_create_web_view), data);
}

}  // namespace

bool automation_requested(int argc, char** argv) {
  // Starts past the program name, so an argc of 0 or 1 answers false without touching argv.
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--automation") == 0) return true;
  return false;
}

void enable_automation(WebKitWebContext* context, WebKitWebView* main_view,
                       const PackageInfo& package) {
  // Only the address of `package` is kept and it is read when a session starts, so the caller's
  // object must stay alive.
  auto* target = new AutomationTarget{main_view, &package};  // lives as long as the process
  g_signal_connect(context, "automation-started", G_CALLBACK(on_automation_started), target);
}

}  // namespace corvane::platform::gtk
