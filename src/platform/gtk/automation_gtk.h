#pragma once
// WebDriver sessions (only when the program was started with --automation):
// a session drives the existing windows; it never opens new ones.

#include <webkit2/webkit2.h>

#include "platform/framework/context.h"

namespace corvane::platform::gtk {

bool automation_requested(int argc, char** argv);

// Answers sessions of `context` with `main_view` as their first window.
void enable_automation(WebKitWebContext* context, WebKitWebView* main_view,
                       const PackageInfo& package);

}  // namespace corvane::platform::gtk
