#pragma once
// Strict semantic versions (MAJOR.MINOR.PATCH[-pre][+build]): no "v" prefix,
// no leading zeros in numbers, build metadata ignored in comparisons.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvane::platform::updater {

struct SemVer {
  std::uint64_t major = 0, minor = 0, patch = 0;
  std::vector<std::string> pre;  // dot-separated pre-release identifiers
  std::string build;
};

std::optional<SemVer> parse_semver(std::string_view text);
// Precedence order: negative, zero or positive as a is below, equal to or above b.
int compare_semver(const SemVer& a, const SemVer& b);

}  // namespace corvane::platform::updater
