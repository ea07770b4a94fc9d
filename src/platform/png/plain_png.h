#pragma once
// Whether a copied PNG file can be kept as it is for an image clip: an 8-bit
// RGBA picture with nothing that changes how its pixels look (no palette,
// gamma, colour profile or animation), every chunk whole with a right
// checksum, and nothing after its end. Such a file decodes to exactly the
// pixels it was read as, so encoding those pixels again would only cost time.

#include <cstddef>
#include <cstdint>

namespace corvane::platform {

bool is_plain_rgba_png(const std::uint8_t* data, std::size_t size);

}  // namespace corvane::platform
