#pragma once
// The start-up failure dialog of the real program.

namespace corvane::platform::gtk {

// Lets stop_start_up show its text in a message dialog whenever a display
// can be opened; without one the text goes to standard error only.
void install_fatal_dialog();

}  // namespace corvane::platform::gtk
