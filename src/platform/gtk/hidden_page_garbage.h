#pragma once
// A page's web process collects its garbage shortly after the page's window
// hides: the engine would otherwise keep what a hidden page dropped (a
// closed popup's rows, with the elements and text they held) until it next
// runs short, and a hidden page hardly allocates. Done by the web process
// extension (web_process_extension.h); a collection of the shared process
// pauses it for some milliseconds, while the window is out of sight.

#include <webkit2/webkit2.h>

namespace corvane::platform::gtk {

// How long after a hide the collection runs: the page's own closing steps
// (its list emptied, its filter reset) are done by then.
inline constexpr unsigned kCollectAfterHideMs = 200;

// Asks `view`'s web process to collect once kCollectAfterHideMs have passed,
// unless its window is shown again meanwhile. A later hide within that time
// takes the earlier one's place. UI thread.
void collect_garbage_after_hide(WebKitWebView* view);

}  // namespace corvane::platform::gtk
