#pragma once
// The hidden windows' pages load after the shown window has painted: all
// pages share one web process, and four pages starting together would hold
// back the one the user is looking at.

#include <webkit2/webkit2.h>

#include <string>
#include <vector>

namespace corvane::platform::gtk {

struct PendingPage {
  WebKitWebView* view;
  std::string url;
};

// How long the shown page may take to load before the others start anyway.
inline constexpr unsigned kLeaderLoadGraceMs = 2000;
// How long after its load the shown page may take to paint its first
// content (a page that never paints, say a window the window manager keeps
// unmapped, does not hold the others back for long).
inline constexpr unsigned kLeaderPaintGraceMs = 1500;

// Loads `pages` once `leader`'s page has painted its first content, or once
// a grace period above has run out, whichever comes first.
void load_after(WebKitWebView* leader, std::vector<PendingPage> pages);

}  // namespace corvane::platform::gtk
