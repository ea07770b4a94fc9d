#pragma once
// The control panel (window `control`), anchored to the tray icon, whose
// height follows its page's content, and the settings window.

#include "base/geometry.h"
#include "platform/app.h"

namespace corvane::windows {

// Shows the control panel next to the icon `icon` (physical pixels; all
// zero when the system did not tell) clicked at (click_x, click_y), or hides
// it when it is shown.
void toggle_control_window(platform::App& app, const platform::Rect& icon, double click_x,
                           double click_y);

// Command: the page reports its content height in CSS pixels; the panel
// takes it (within 200..720), keeping its edge nearest to the icon.
void fit_control_height(double height);

// The height the next show uses, in logical pixels.
unsigned long long control_height_now();

// Command: hides the control panel and opens the settings window centred.
void show_settings_window(platform::App& app);

}  // namespace corvane::windows
