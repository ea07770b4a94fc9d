#pragma once
// Reveal for tests: the paths asked for are recorded.

#include <optional>
#include <vector>

#include "platform/reveal.h"

namespace corvane::platform::fake {

struct FakeReveal final : Reveal {
  std::vector<std::string> revealed;
  std::optional<std::string> fail_with;

  Status reveal_file(const std::string& path) override;
};

}  // namespace corvane::platform::fake
