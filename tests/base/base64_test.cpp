/*
 * Checks Base64 in both directions against fixed pairs covering each padding length, then with a
 * round trip over the 256 byte values.
 */
#include "base/base64.h"

#include <gtest/gtest.h>

#include <string_view>
#include <utility>
#include <vector>

namespace corvane {
namespace {

std::vector<std::uint8_t> bytes_of(std::string_view s) { return {s.begin(), s.end()}; }

TEST(Base64, EncodesTheStandardVectorsAndDecodesThemBack) {
  // The last pair reaches the two symbols that are not letters or digits: FB FF splits into 62, 63
  // and 60, giving "+/8" and one pad.
  const std::pair<const char*, const char*> vectors[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
      {"\xFB\xFF", "+/8="},
  };
  for (auto [plain, encoded] : vectors) {
    EXPECT_EQ(base64_encode(bytes_of(plain)), encoded);
    auto back = base64_decode(encoded);
    ASSERT_TRUE(back) << encoded << ": " << back.error;
    EXPECT_EQ(*back, bytes_of(plain));
  }
  std::vector<std::uint8_t> all;
  for (int i = 0; i < 256; ++i) all.push_back(static_cast<std::uint8_t>(i));
  EXPECT_EQ(*base64_decode(base64_encode(all)), all);
}

}  // namespace
}  // namespace corvane
