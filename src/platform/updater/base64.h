#pragma once
// Standard Base64 (RFC 4648 alphabet, canonical "=" padding).

#include <string>
#include <string_view>

#include "base/result.h"

namespace corvane::platform::updater {

// The decoded bytes, or a text naming the first offending offset.
Result<std::string> base64_decode(std::string_view text);

}  // namespace corvane::platform::updater
