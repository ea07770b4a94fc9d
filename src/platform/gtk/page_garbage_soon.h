#pragma once
// The web process collects its garbage once a run of the program's requests
// has paused (App::collect_page_garbage_soon): each comes when the pages
// have dropped much, as when every page reloads its clip list and drops the
// whole list it read before (and, on the dashboard, the cards that left the
// board). With a page shown the engine kept that until it next ran short,
// hundreds of megabytes over a day's copies. Done by the web process
// extension, like the collection after a hide; it pauses the process for
// some milliseconds. This process then hands back its own freed memory.

#include <webkit2/webkit2.h>

namespace corvane::platform::gtk {

// The collection runs this long after the last request...
inline constexpr unsigned kCollectAfterRequestsMs = 1500;
// ...or this long after the first request not yet served, while they go on
// (a full collection takes the web process some 20-30 ms; copies every
// 150 ms for a minute leave less behind than with a longer wait).
inline constexpr unsigned kCollectRequestsAtLeastEveryMs = 4000;

// Set in the environment, requests are let go (no collection, no trim), and
// so are the trims after large answers (heap_trim_soon.h).
inline constexpr const char* kNoCollectionAfterChangesEnv = "CORVANE_NO_COLLECTION_AFTER_CHANGES";

// Notes a request; `view` is any view of the web process. UI thread.
void collect_garbage_soon(WebKitWebView* view);

}  // namespace corvane::platform::gtk
