#pragma once
// Standard Base64 (A-Z a-z 0-9 + /, "=" padding, no line breaks). Decoding
// is strict: canonical padding and no stray bits in the last symbol.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

namespace corvane {

std::string base64_encode(std::span<const std::uint8_t> bytes);
// Appends the encoding of `bytes` to `out`.
void base64_append(std::span<const std::uint8_t> bytes, std::string& out);

// Fails with one of "Invalid symbol B, offset I.", "Invalid input length: N",
// "Invalid last symbol B, offset I." or "Invalid padding", where B is the
// byte's value and I its zero-based position in `text`.
Result<std::vector<std::uint8_t>> base64_decode(std::string_view text);

}  // namespace corvane
