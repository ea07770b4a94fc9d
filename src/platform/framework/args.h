#pragma once
// Strict decoding of command arguments by key: a string is not a number, a
// fraction is not an integer and "true" is not a bool. Errors name the key,
// the command and the cause, as the pages see them.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "base/result.h"

namespace corvane::platform {

// T is one of std::int64_t, double, bool, std::string, nlohmann::ordered_json.
// A missing key or null fails.
template <class T>
Result<T> arg(const nlohmann::ordered_json& args, std::string_view key, std::string_view command);

// A missing key or null gives an empty optional; another type fails.
template <class T>
Result<std::optional<T>> optional_arg(const nlohmann::ordered_json& args, std::string_view key,
                                      std::string_view command);

}  // namespace corvane::platform
