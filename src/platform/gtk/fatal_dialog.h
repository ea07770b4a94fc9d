#pragma once
// The message dialog of the real program: start-up failures and notices.

namespace corvane::platform::gtk {

// Lets stop_start_up and tell_user show their text in a message dialog
// whenever a display can be opened; without one the text goes to standard
// error only.
void install_fatal_dialog();

}  // namespace corvane::platform::gtk
