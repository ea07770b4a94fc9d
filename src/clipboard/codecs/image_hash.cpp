#include "clipboard/codecs/image_hash.h"

#include <bit>
#include <cstring>

namespace corvane::clipboard {
namespace {

struct SipState {
  // The initialisation constants with a zero key.
  std::uint64_t v0 = 0x736f6d6570736575ULL;
  std::uint64_t v1 = 0x646f72616e646f6dULL;
  std::uint64_t v2 = 0x6c7967656e657261ULL;
  std::uint64_t v3 = 0x7465646279746573ULL;

  void round() {
    v0 += v1;
    v1 = std::rotl(v1, 13);
    v1 ^= v0;
    v0 = std::rotl(v0, 32);
    v2 += v3;
    v3 = std::rotl(v3, 16);
    v3 ^= v2;
    v0 += v3;
    v3 = std::rotl(v3, 21);
    v3 ^= v0;
    v2 += v1;
    v1 = std::rotl(v1, 17);
    v1 ^= v2;
    v2 = std::rotl(v2, 32);
  }

  // One compression round per 8-byte block.
  void absorb(std::uint64_t m) {
    v3 ^= m;
    round();
    v0 ^= m;
  }

  std::uint64_t finish() {
    v2 ^= 0xff;
    round();
    round();
    round();
    return v0 ^ v1 ^ v2 ^ v3;
  }
};

std::uint64_t load_le64(const std::uint8_t* p) {
  std::uint64_t v;
  std::memcpy(&v, p, 8);
  if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap64(v);
  return v;
}

}  // namespace

std::uint64_t image_hash(std::span<const std::uint8_t> rgba) {
  const std::uint64_t n = rgba.size();
  SipState s;
  // The 8-byte length prefix is exactly one block, so the bytes that follow
  // stay block-aligned and need no copying.
  s.absorb(n);
  const std::uint8_t* p = rgba.data();
  const std::size_t whole = rgba.size() / 8 * 8;
  for (std::size_t i = 0; i < whole; i += 8) s.absorb(load_le64(p + i));

  std::uint64_t last = (n + 8) << 56;
  for (std::size_t i = whole; i < rgba.size(); ++i)
    last |= std::uint64_t{p[i]} << (8 * (i - whole));
  s.absorb(last);
  return s.finish();
}

}  // namespace corvane::clipboard
