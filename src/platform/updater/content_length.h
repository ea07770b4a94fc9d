#pragma once
// Reads a response's announced body length from the raw Content-Length value.

#include <cstdint>
#include <optional>
#include <string_view>

namespace corvane::platform::updater {

// The value must be visible ASCII or tabs and an unsigned 64-bit decimal
// number with at most one leading "+"; anything else gives no length.
std::optional<std::uint64_t> parse_content_length(std::string_view raw);

}  // namespace corvane::platform::updater
