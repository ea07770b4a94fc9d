#pragma once
// The web process collects its garbage once a run of clip-list changes has
// paused: every page that reloads drops the whole list it read before (and,
// on the dashboard, the cards that left the board), and with a page shown the
// engine kept that until it next ran short, hundreds of megabytes over a
// day's copies. Done by the web process extension, like the collection after
// a hide; it pauses the process for some milliseconds. This process then
// hands back the freed memory of the list answers it built.

#include <webkit2/webkit2.h>

namespace corvane::platform::gtk {

// The collection runs this long after the last change...
inline constexpr unsigned kCollectAfterChangesMs = 1500;
// ...or this long after the first change not yet collected, while they go on
// (a full collection takes the web process some 20-30 ms; copies every
// 150 ms for a minute leave less behind than with a longer wait).
inline constexpr unsigned kCollectChangesAtLeastEveryMs = 4000;

// Notes a change of the clip list; `view` is any view of the web process. UI thread.
void collect_garbage_after_changes(WebKitWebView* view);

}  // namespace corvane::platform::gtk
