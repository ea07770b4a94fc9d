#pragma once
// Telling the user why start-up went wrong: one line on standard error and,
// where the backend can show one (a display is at hand), the same text in a
// dialog the user closes. A user who started the program from the desktop
// sees why it did not come up, or why it came up without a part it has
// elsewhere.

#include <functional>
#include <string>

namespace corvane::platform {

struct UserMessage {
  std::string heading;
  std::string text;
  bool fatal = true;  // fatal: the program ends once the user closed it
};

// Writes `text`, shows it, then ends the process with `code`.
[[noreturn]] void stop_start_up(const std::string& text, int code);

// Writes `text` and shows it under `heading` while the program goes on
// running; returns at once.
void tell_user(const std::string& heading, const std::string& text);

// Installed by the backend: shows the message to the user. For a fatal one
// it returns once the user has closed it (or at once when nothing can be
// shown); for the others at once.
void set_message_dialog(std::function<void(const UserMessage&)> show);

}  // namespace corvane::platform
