#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "clipboard/codecs/image_hash.h"

namespace corvane::clipboard {
namespace {

// Expected values come from a separate SipHash-1-3 implementation, checked
// against another language's built-in SipHash-1-3 with a zero key.
struct Case {
  const char* name;
  std::vector<std::uint8_t> bytes;
  std::uint64_t hash;
};

std::vector<std::uint8_t> counting_bytes() {
  std::vector<std::uint8_t> b;
  for (int r = 0; r < 3; ++r)
    for (int i = 0; i < 256; ++i) b.push_back(static_cast<std::uint8_t>(i));
  for (int i = 0; i < 7; ++i) b.push_back(static_cast<std::uint8_t>(i));
  return b;  // 775 bytes: whole blocks and a 7-byte tail
}

TEST(ImageHash, MatchesReferenceValues) {
  const Case cases[] = {
      {"empty: eight zero bytes of length", {}, 0xbd60acb658c79e45ULL},
      {"tail only", {'a', 'b', 'c'}, 0x4aa3e4b34416e6c9ULL},
      {"one whole block", {1, 2, 3, 4, 5, 6, 7, 8}, 0x435ba8fed90845c7ULL},
      {"blocks and tail", counting_bytes(), 0x5e08abdebcb97946ULL},
  };
  for (const auto& c : cases) EXPECT_EQ(image_hash(c.bytes), c.hash) << c.name;
}

TEST(ImageHash, IgnoresShapeAndSeesEveryByte) {
  // The same eight bytes as a 2 x 1 and as a 1 x 2 image.
  const std::vector<std::uint8_t> wide{1, 2, 3, 4, 5, 6, 7, 8};
  const std::vector<std::uint8_t> tall{1, 2, 3, 4, 5, 6, 7, 8};
  EXPECT_EQ(image_hash(wide), image_hash(tall));

  auto changed = wide;
  changed[7] ^= 1;
  EXPECT_NE(image_hash(changed), image_hash(wide));
  // The length is hashed: a trailing zero byte is not the same image.
  auto longer = wide;
  longer.push_back(0);
  EXPECT_NE(image_hash(longer), image_hash(wide));
}

}  // namespace
}  // namespace corvane::clipboard
