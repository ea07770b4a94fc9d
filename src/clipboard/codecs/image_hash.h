#pragma once
// The 64-bit hash by which images are recognised: SipHash-1-3 with an
// all-zero key over the byte count (8 bytes, little-endian) and the bytes.
// Width and height are not hashed.

#include <cstdint>
#include <span>

namespace corvane::clipboard {

std::uint64_t image_hash(std::span<const std::uint8_t> rgba);

}  // namespace corvane::clipboard
