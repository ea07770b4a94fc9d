#pragma once
// Start-up marks for the start-up benchmark, and window close requests and
// hides for the tests that close windows. With CORVANE_TRACE_STARTUP set in
// the environment, each mark prints one line to standard error:
//   corvane-startup <wall clock in ms since 1970> <what>
// Without it a mark costs one branch.

#include <webkit2/webkit2.h>

#include <string>

namespace corvane::platform::gtk {

void startup_mark(const char* what);

// Marks the first web process spawn and the leader's page load stages.
void trace_web_context(WebKitWebContext* context);
void trace_first_load(WebKitWebView* view);
// Marks every finished page load of a window ("page loaded <label>"), also
// the reloads after a web process crash.
void trace_page_loads(WebKitWebView* view, const std::string& label);

}  // namespace corvane::platform::gtk
