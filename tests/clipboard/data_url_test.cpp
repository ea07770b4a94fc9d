/*
 * Checks how image data URLs are decoded to bytes and how they are told apart from other text. One
 * parameterised test takes each table row through decode_image_data_url and compares either the
 * bytes or the full error text. A second, plain table drives is_image_data_url.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "clipboard/codecs/data_url.h"

namespace corvane::clipboard {
namespace {

std::vector<std::uint8_t> bytes_of(std::string_view s) { return {s.begin(), s.end()}; }

struct DecodeCase {
  const char* name;
  std::string text;
  std::string expected;  // decoded bytes, or the error text when `fails`
  bool fails;
};

// googletest finds this by argument-dependent lookup and prints the row's name in failure messages
// instead of the raw bytes of the struct.
void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.name; }

class DecodeImageDataUrl : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeImageDataUrl, DecodesOrNamesTheFault) {
  const auto& c = GetParam();
  auto r = decode_image_data_url(c.text);
  if (c.fails) {
    // An unexpected success stops here, so the error text is compared only after a failed decode.
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error, "Failed to decode base64 image data: " + c.expected);
  } else {
    ASSERT_TRUE(r) << r.error;
    EXPECT_EQ(*r, bytes_of(c.expected));
  }
}

// The head before the comma is dropped when it matches; otherwise the whole text is decoded, so in
// "hello,QUJD" the comma itself (44) is the bad symbol at offset 5. Offsets count payload symbols
// with white space already removed, so "QU\n  J*" faults at 3. Unused low bits of the last symbol
// must be zero: R is 17, binary 010001, and QR== uses just its top two bits. Byte 195 is 0xC3, the
// first UTF-8 byte of U+00E9.
INSTANTIATE_TEST_SUITE_P(
    Payloads, DecodeImageDataUrl,
    ::testing::Values(
        DecodeCase{"plain", "data:image/png;base64,SGVsbG8sIHdvcmxk", "Hello, world", false},
        DecodeCase{"split_over_lines", "data:image/png;base64,SGVs\r\n  bG8s\n\tIHdv\u00A0cmxk",
                   "Hello, world", false},
        DecodeCase{"trimmed", " \n data:image/png;base64,QUJD \r\n", "ABC", false},
        DecodeCase{"empty_payload", "data:image/png;base64,", "", false},
        DecodeCase{"no_comma", "QUJD", "ABC", false},
        DecodeCase{"head_with_image", "image,QUJD", "ABC", false},
        DecodeCase{"other_media_type", "data:text/plain;base64,QUJD", "ABC", false},
        DecodeCase{"head_matches_neither", "hello,QUJD", "Invalid symbol 44, offset 5.", true},
        DecodeCase{"head_in_capitals", "DATA:IMAGE/PNG;BASE64,QUJD", "Invalid symbol 58, offset 4.",
                   true},
        DecodeCase{"missing_padding", "data:image/png;base64,QUI", "Invalid padding", true},
        DecodeCase{"short_padding", "data:image/png;base64,QQ=", "Invalid padding", true},
        DecodeCase{"trailing_bits",
                   "data:image/png;base64,QR==", "Invalid last symbol 82, offset 1.", true},
        DecodeCase{"trailing_bits_of_two_bytes",
                   "data:image/png;base64,QUJ=", "Invalid last symbol 74, offset 2.", true},
        DecodeCase{"lone_symbol", "data:image/png;base64,QUJDR", "Invalid input length: 5", true},
        DecodeCase{"lone_bad_symbol", "data:image/png;base64,QUJD*", "Invalid symbol 42, offset 4.",
                   true},
        DecodeCase{"offset_counts_without_white_space", "data:image/png;base64,QU\n  J*",
                   "Invalid symbol 42, offset 3.", true},
        DecodeCase{"padding_inside", "data:image/png;base64,QQ==QUJD",
                   "Invalid symbol 61, offset 2.", true},
        DecodeCase{"surplus_padding", "data:image/png;base64,QUJD=", "Invalid symbol 61, offset 4.",
                   true},
        DecodeCase{"symbol_after_padding", "data:image/png;base64,QU=D",
                   "Invalid symbol 61, offset 2.", true},
        DecodeCase{"non_ascii_byte", "data:image/png;base64,QUJD\u00E9A",
                   "Invalid symbol 195, offset 4.", true}),
    [](const auto& info) { return std::string(info.param.name); });

// White space around the text is ignored, but the match is case-sensitive and must begin at the
// start. A text/plain URL still counts when it is marked base64, while "data:text/plain,hello"
// does not.
TEST(IsImageDataUrl, TellsDataUrlsApart) {
  struct Case {
    const char* text;
    bool expected;
  } cases[] = {
      {"data:image/", true},
      {"data:image/png;base64,QUJD", true},
      {"  \ndata:image/png;base64,QUJD\r\n", true},
      {"data:text/plain;base64,QUJD", true},
      {"data:text/plain,hello", false},
      {"DATA:IMAGE/png;base64,QUJD", false},
      {"data:", false},
      {"see data:image/png", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(is_image_data_url(c.text), c.expected) << c.text;
}

}  // namespace
}  // namespace corvane::clipboard
