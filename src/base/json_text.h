#pragma once
// A command's answer as JSON text. A clip list can be tens of megabytes:
// written into one buffer sized for it up front (in 2 MiB pages when large),
// it is neither copied as it grows nor faulted in 4 KiB page by page.

#include <cstddef>
#include <string>

#include <nlohmann/json.hpp>

namespace corvane::platform {

// About how many bytes `value` takes as compact JSON text: never much less
// for texts without characters that need escapes.
std::size_t json_text_size_hint(const nlohmann::ordered_json& value);

// `value` as compact JSON text, as `dump()` writes it; invalid UTF-8 in a
// string is replaced.
std::string json_text(const nlohmann::ordered_json& value);

}  // namespace corvane::platform
