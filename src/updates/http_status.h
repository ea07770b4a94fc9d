#pragma once
// Standard reason phrases of HTTP status codes.

#include <string_view>

namespace corvane::platform::updater {

// "Not Found" for 404; "<unknown status code>" for a number that has none.
std::string_view reason_phrase(long status);

}  // namespace corvane::platform::updater
