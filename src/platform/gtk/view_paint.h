#pragma once
// How the web views paint: with GL compositing or without, and whether a
// transparent window's page shows through or sits on an opaque backdrop.
// Follows the screen as a compositing manager starts or stops.

#include <webkit2/webkit2.h>

namespace corvane::platform::gtk {

// Applies the current mode to the settings every view shares, and keeps
// applying it when the screen's compositing changes.
void follow_paint_mode(WebKitSettings* shared);

// Gives `view`, the page of a transparent window, a clear background where
// that shows and is drawn cleanly, else an opaque black one.
void paint_transparent(WebKitWebView* view);

// True where the views composite with GL and keep clear backgrounds.
bool views_see_through();

}  // namespace corvane::platform::gtk
