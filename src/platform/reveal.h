#pragma once
// Shows a file in the user's file manager.

#include <string>

#include "base/result.h"

namespace corvane::platform {

struct Reveal {
  virtual ~Reveal() = default;
  // Asks the file manager to show `path` and returns without waiting for it.
  // Without a file-manager service the containing folder is opened, and only
  // when it is an existing folder.
  virtual Status reveal_file(const std::string& path) = 0;
};

Reveal& reveal();
void set_reveal(Reveal* r);

}  // namespace corvane::platform
