/*
 * Ends the process with a message on standard error and in an optional dialog.
 */
#include "platform/fatal.h"

#include <unistd.h>

#include <cstdio>

namespace corvane::platform {
namespace {

std::function<void(const std::string&)>& dialog() {
  static auto* d = new std::function<void(const std::string&)>;
  return *d;
}

}  // namespace

void set_fatal_dialog(std::function<void(const std::string&)> show) { dialog() = std::move(show); }

void stop_start_up(const std::string& text, int code) {
  std::fprintf(stderr, "%s\n", text.c_str());
  std::fflush(nullptr);
  if (dialog()) dialog()(text);
  // `_exit` does not flush stdio, so output written while the dialog was up must go out here.
  std::fflush(nullptr);
  _exit(code);
}

}  // namespace corvane::platform
