#pragma once
// A session without a notification area: the program has no icon there, so
// no control panel and no other way out than the dashboard. It keeps
// running (capture, shortcuts and the popup do not need the icon), shows the
// dashboard, tells the user once, and from then on closing the dashboard
// ends the program.

namespace corvane::windows {

// Called once by the set-up step when the icon could be shown nowhere.
void run_without_notification_area();

// Whether closing the dashboard ends the program (only in such a session).
bool dashboard_close_ends_program();

}  // namespace corvane::windows
