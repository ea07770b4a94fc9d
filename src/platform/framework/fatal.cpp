/*
 * Reports start-up trouble to the log and, if one is installed, to a dialog; fatal messages then
 * end the process.
 */
#include "platform/framework/fatal.h"

#include <unistd.h>

#include <cstdio>

#include "base/log.h"

namespace corvane::platform {
namespace {

std::function<void(const UserMessage&)>& dialog() {
  // Never deleted, so the function object stays usable while static objects are destroyed at exit.
  static auto* d = new std::function<void(const UserMessage&)>;
  return *d;
}

}  // namespace

void set_message_dialog(std::function<void(const UserMessage&)> show) {
  dialog() = std::move(show);
}

void stop_start_up(const std::string& text, int code) {
  log_exact(text);  // a start-up failure text stands alone, as it is fixed
  // Flushed before the dialog, which may wait for the user.
  std::fflush(nullptr);
  if (dialog()) dialog()({"Corvane could not start", text, true});
  std::fflush(nullptr);
  _exit(code);
}

void tell_user(const std::string& heading, const std::string& text) {
  log_line(heading + ": " + text);
  if (dialog()) dialog()({heading, text, false});
}

}  // namespace corvane::platform
