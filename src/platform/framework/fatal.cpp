#include "platform/framework/fatal.h"

#include <unistd.h>

#include <cstdio>

namespace corvane::platform {
namespace {

std::function<void(const UserMessage&)>& dialog() {
  static auto* d = new std::function<void(const UserMessage&)>;
  return *d;
}

}  // namespace

void set_message_dialog(std::function<void(const UserMessage&)> show) {
  dialog() = std::move(show);
}

void stop_start_up(const std::string& text, int code) {
  std::fprintf(stderr, "%s\n", text.c_str());
  std::fflush(nullptr);
  if (dialog()) dialog()({"Corvane could not start", text, true});
  std::fflush(nullptr);
  _exit(code);
}

void tell_user(const std::string& heading, const std::string& text) {
  std::fprintf(stderr, "[corvane] %s: %s\n", heading.c_str(), text.c_str());
  std::fflush(stderr);
  if (dialog()) dialog()({heading, text, false});
}

}  // namespace corvane::platform
