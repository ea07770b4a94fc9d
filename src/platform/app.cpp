#include "platform/app.h"

#include <cstdio>
#include <cstdlib>

namespace corvane::platform {
namespace {
App* current = nullptr;
}

App& app() {
  if (!current) {
    std::fputs("[corvane] no application installed\n", stderr);
    std::abort();
  }
  return *current;
}

void set_app(App* a) { current = a; }

}  // namespace corvane::platform
