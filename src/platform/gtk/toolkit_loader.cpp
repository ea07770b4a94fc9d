#include "platform/gtk/toolkit_loader.h"

#include <dlfcn.h>

#include <mutex>
#include <string>
#include <string_view>

namespace corvane::platform::gtk {
namespace {

// The libraries the build drops from the program, separated by ':'.
constexpr std::string_view kLibraries = CORVANE_TOOLKIT_LIBRARIES;

Status load_all() {
  for (std::string_view rest = kLibraries; !rest.empty();) {
    const std::size_t end = rest.find(':');
    const std::string name(rest.substr(0, end));
    rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
    // Global, so the program's own lazily bound calls find them.
    if (!dlopen(name.c_str(), RTLD_NOW | RTLD_GLOBAL)) {
      const char* why = dlerror();
      return Status::fail("cannot load " + name + ": " + (why ? why : "unknown error"));
    }
  }
  return ok_status();
}

}  // namespace

Status load_toolkit() {
  static std::once_flag once;
  static Status loaded = ok_status();
  std::call_once(once, [] { loaded = load_all(); });
  return loaded;
}

}  // namespace corvane::platform::gtk
