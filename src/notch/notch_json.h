#pragma once
// The island's records as compact JSON text, keys in declaration order.

#include <string>

#include <nlohmann/json.hpp>

namespace corvane::notch {

// No spaces or line breaks; only the quotation mark, the backslash and
// control characters are escaped, everything else stays UTF-8.
std::string compact_json(const nlohmann::ordered_json& j);

}  // namespace corvane::notch
