/*
 * Turns bytes into Base64 text and back, using the alphabet and a reverse table built from it at
 * compile time. Encoding sizes the output once and then writes each group of three bytes as four
 * symbols in place. Decoding runs over the whole groups in a tight loop and leaves the final one
 * to `decode_last_group`, which alone accepts padding and checks the length and leftover bits.
 */
#include "base/base64.h"

#include <array>

#include "base/huge_pages.h"

namespace corvane {
namespace {

constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
// Real values end at 63, so 0xFF cannot be mistaken for one. "=" maps to it too, which is how the
// loop over whole groups rejects padding without a test of its own.
constexpr std::uint8_t invalid = 0xFF;
constexpr char pad = '=';

constexpr std::array<std::uint8_t, 256> decode_table = [] {
  std::array<std::uint8_t, 256> t{};
  t.fill(invalid);
  for (std::uint8_t i = 0; i < 64; ++i) t[static_cast<unsigned char>(alphabet[i])] = i;
  return t;
}();

using Decoded = Result<std::vector<std::uint8_t>>;

// The cast matters where char is signed: a byte above 127 would otherwise become a negative table
// index.
std::uint8_t byte_at(std::string_view s, std::size_t i) { return static_cast<std::uint8_t>(s[i]); }

Decoded invalid_symbol(std::string_view s, std::size_t i) {
  return Decoded::fail("Invalid symbol " + std::to_string(byte_at(s, i)) + ", offset " +
                       std::to_string(i) + ".");
}

// Decodes the final group of at most four symbols starting at `start`, where
// padding may appear, and appends its bytes to `out`.
Decoded decode_last_group(std::string_view s, std::size_t start, std::vector<std::uint8_t> out) {
  std::array<std::uint8_t, 4> sextets{};
  std::size_t symbols = 0, pads = 0, first_pad = 0;
  for (std::size_t i = start; i < s.size(); ++i) {
    if (s[i] == pad) {
      // "=" may only follow at least two symbols of the group.
      if (i - start < 2) return invalid_symbol(s, i);
      if (pads++ == 0) first_pad = i;
      continue;
    }
    // A symbol after padding is reported at the first "=", not at itself: "QQ=A" fails with symbol
    // 61, offset 2.
    if (pads > 0) return invalid_symbol(s, first_pad);
    std::uint8_t v = decode_table[byte_at(s, i)];
    if (v == invalid) return invalid_symbol(s, i);
    sextets[symbols++] = v;
  }
  // Empty input passes and decodes to no bytes. A single symbol carries six bits, too few for one
  // byte.
  if (!s.empty() && symbols < 2)
    return Decoded::fail("Invalid input length: " + std::to_string(start + symbols));
  if ((pads + symbols) % 4 != 0) return Decoded::fail("Invalid padding");

  // Two, three or four symbols give 12, 18 or 24 bits, so one, two or three bytes.
  const std::size_t bytes = symbols * 6 / 8;
  // Symbols are packed from the top bit down, and absent ones stay zero, so the bytes can be read
  // off the top whatever their number.
  const std::uint32_t bits = (std::uint32_t{sextets[0]} << 26) | (std::uint32_t{sextets[1]} << 20) |
                             (std::uint32_t{sextets[2]} << 14) | (std::uint32_t{sextets[3]} << 8);
  // Bits below the last whole byte must be zero in a canonical encoding.
  const std::uint32_t unused = ~0u >> (bytes * 8);
  // "QR==" fails here: R is 17, binary 010001, and its low four bits lie below the single decoded
  // byte. The error names symbol 82 at offset 1.
  if ((bits & unused) != 0) {
    std::size_t last = start + symbols - 1;
    return Decoded::fail("Invalid last symbol " + std::to_string(byte_at(s, last)) + ", offset " +
                         std::to_string(last) + ".");
  }
  for (std::size_t k = 0; k < bytes; ++k)
    out.push_back(static_cast<std::uint8_t>(bits >> (24 - 8 * k)));
  return Decoded::ok(std::move(out));
}

}  // namespace

std::string base64_encode(std::span<const std::uint8_t> bytes) {
  std::string out;
  base64_append(bytes, out);
  return out;
}

void base64_append(std::span<const std::uint8_t> bytes, std::string& out) {
  // Rounds up to whole groups: one to three bytes take four symbols, four bytes take eight.
  // Writing begins at `start`, after the text already in `out`.
  const std::size_t start = out.size(), length = (bytes.size() + 2) / 3 * 4;
  platform::grow_in_huge_pages(out, start + length);
  // Filling with "=" up front means the tail below only overwrites the symbols it has.
  out.resize(start + length, pad);
  char* o = out.data() + start;
  const std::uint8_t* p = bytes.data();
  std::size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3, o += 4) {
    std::uint32_t v = (std::uint32_t{p[i]} << 16) | (std::uint32_t{p[i + 1]} << 8) | p[i + 2];
    o[0] = alphabet[v >> 18];
    o[1] = alphabet[(v >> 12) & 63];
    o[2] = alphabet[(v >> 6) & 63];
    o[3] = alphabet[v & 63];
  }
  std::size_t rest = bytes.size() - i;
  // One leftover byte gives two symbols, two give three. Byte 0x41 yields 16 and 16, so "QQ==".
  if (rest > 0) {
    std::uint32_t v = std::uint32_t{p[i]} << 16;
    if (rest == 2) v |= std::uint32_t{p[i + 1]} << 8;
    o[0] = alphabet[v >> 18];
    o[1] = alphabet[(v >> 12) & 63];
    if (rest == 2) o[2] = alphabet[(v >> 6) & 63];
  }
}

Result<std::vector<std::uint8_t>> base64_decode(std::string_view s) {
  const std::size_t rem = s.size() % 4;
  // A lone trailing symbol that is not even in the alphabet is named first.
  if (rem == 1) {
    std::size_t last = s.size() - 1;
    if (s[last] != pad && decode_table[byte_at(s, last)] == invalid) return invalid_symbol(s, last);
  }
  // Every group but the last is whole and may not hold padding.
  std::size_t body = s.size() - rem;
  // With a length divisible by four the last group may hold padding, so it is held back: length 8
  // leaves a body of 4, and empty input a body of 0.
  if (rem == 0) body = body >= 4 ? body - 4 : 0;

  std::vector<std::uint8_t> out;
  out.reserve(s.size() / 4 * 3 + 3);
  for (std::size_t i = 0; i < body; i += 4) {
    std::uint32_t v = 0;
    for (std::size_t k = 0; k < 4; ++k) {
      std::uint8_t d = decode_table[byte_at(s, i + k)];
      if (d == invalid) return invalid_symbol(s, i + k);
      v = (v << 6) | d;
    }
    out.push_back(static_cast<std::uint8_t>(v >> 16));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
    out.push_back(static_cast<std::uint8_t>(v));
  }
  // `body` is passed as the start so that error offsets still count from the beginning of the
  // whole input.
  return decode_last_group(s, body, std::move(out));
}

}  // namespace corvane
