#pragma once
// The release manifest: {"version", "notes", "pub_date", "platforms": {key:
// {"url", "signature"}}}, and the choice of this platform's entry.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/result.h"
#include "updates/semver.h"

namespace corvane::platform::updater {

struct PlatformEntry {
  std::string url;
  std::string signature;
};

struct Manifest {
  std::string version;
  SemVer semver;
  std::optional<std::string> notes;
  std::optional<std::string> pub_date;
  nlohmann::ordered_json platforms;  // object
};

Result<Manifest> parse_manifest(std::string_view text);

// The keys tried for this build, in order: "linux-<arch>-<kind>", "linux-<arch>".
std::vector<std::string> platform_keys(const std::string& install_kind);
// The first entry under `keys` that gives both a url and a signature text.
Result<PlatformEntry> choose_platform_entry(const Manifest& m,
                                            const std::vector<std::string>& keys);

}  // namespace corvane::platform::updater
