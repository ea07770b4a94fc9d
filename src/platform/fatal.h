#pragma once
// Ending start-up with a message: one line on standard error and, where the
// backend can show one (a display is at hand), the same text in a dialog the
// user closes. A user who started the program from the desktop sees why it
// did not come up.

#include <functional>
#include <string>

namespace corvane::platform {

// Writes `text`, shows it, then ends the process with `code`.
[[noreturn]] void stop_start_up(const std::string& text, int code);

// Installed by the backend: shows `text` to the user and returns once the
// user has closed it (or at once when nothing can be shown).
void set_fatal_dialog(std::function<void(const std::string&)> show);

}  // namespace corvane::platform
