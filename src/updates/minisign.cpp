/*
 * Checks data against a minisign signature and public key, each given as the Base64 of a whole
 * file. Both texts are decoded, tested as UTF-8, split into lines and cut into fixed-size fields.
 * verify_minisign then compares algorithms and key identifiers before it verifies two signatures
 * with libsodium: one over the data or its digest, and one over the first signature plus the
 * trusted comment. Success needs both to hold; a failure comes back as an error text.
 */
#include "updates/minisign.h"

#include <sodium.h>
#include <utf8proc.h>

#include <array>
#include <mutex>
#include <vector>

#include "base/base64.h"

namespace corvane::platform::updater {
namespace {

constexpr const char* kBadEncoding = "Invalid encoding in minisign data";
constexpr const char* kBadAlgorithm =
    "This signature algorithm is not supported by this implementation";
constexpr const char* kOtherKey =
    "The signature was created with a different key than the one provided";
constexpr const char* kNotVerified = "The signature verification failed";

struct PublicKey {
  std::array<unsigned char, 2> alg;
  std::array<unsigned char, 8> key_id;
  std::array<unsigned char, crypto_sign_PUBLICKEYBYTES> key;
};

struct Signature {
  std::array<unsigned char, 2> alg;
  std::array<unsigned char, 8> key_id;
  std::array<unsigned char, crypto_sign_BYTES> sig;
  std::string trusted_comment;
  std::array<unsigned char, crypto_sign_BYTES> global_sig;
};

bool in_alphabet(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
         c == '/';
}

// utf8proc_iterate returns the byte length of the character it read, or a negative error. Stopping
// at zero as well keeps the loop from standing still. Empty text passes.
bool valid_utf8(const std::string& s) {
  const auto* p = reinterpret_cast<const utf8proc_uint8_t*>(s.data());
  for (utf8proc_ssize_t left = s.size(); left > 0;) {
    utf8proc_int32_t cp;
    utf8proc_ssize_t n = utf8proc_iterate(p, left, &cp);
    if (n <= 0) return false;
    p += n;
    left -= n;
  }
  return true;
}

// Base64, then UTF-8: the two layers around a minisign file's text.
Result<std::string> decode_text(std::string_view b64) {
  auto bytes = decode_base64_text(b64);
  if (!bytes) return bytes;
  if (!valid_utf8(*bytes))
    return fail(
        "The Base64 text \"" + std::string(b64) +
        "\" does not decode to UTF-8 text; give the Base64 of the whole minisign file (the .sig "
        "file written when the release was signed, or the public-key file)");
  return bytes;
}

// "a\r\nb\n" gives "a" and "b": one carriage return is dropped per line and the final newline adds
// no empty line. Empty lines in between are kept, so the parsers can address lines by fixed index.
std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t nl = text.find('\n', start);
    std::string line = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    if (nl == std::string::npos) break;
    start = nl + 1;
  }
  return lines;
}

// The length is compared before the copy because `out` has room for exactly n bytes; a longer line
// would overrun it.
bool decode_exact(const std::string& line, std::size_t n, unsigned char* out) {
  auto bytes = decode_base64_text(line);
  if (!bytes || bytes->size() != n) return false;
  std::copy(bytes->begin(), bytes->end(), out);
  return true;
}

Result<PublicKey> parse_public_key(const std::string& text) {
  auto lines = split_lines(text);
  if (lines.size() < 2 || !lines[0].starts_with("untrusted comment: ")) return fail(kBadEncoding);
  // 42 bytes: 2 of algorithm, 8 of key identifier and 32 of Ed25519 key. Lines after the second
  // are ignored.
  unsigned char raw[42];
  if (!decode_exact(lines[1], sizeof raw, raw)) return fail(kBadEncoding);
  PublicKey k;
  std::copy(raw, raw + 2, k.alg.begin());
  std::copy(raw + 2, raw + 10, k.key_id.begin());
  std::copy(raw + 10, raw + 42, k.key.begin());
  return Result<PublicKey>::ok(k);
}

Result<Signature> parse_signature(const std::string& text) {
  auto lines = split_lines(text);
  if (lines.size() < 4 || !lines[0].starts_with("untrusted comment: ") ||
      !lines[2].starts_with("trusted comment: "))
    return fail(kBadEncoding);
  // 74 bytes: 2 of algorithm, 8 of key identifier and 64 of signature. The global signature has a
  // line to itself and is the bare 64 bytes.
  unsigned char raw[74];
  Signature s;
  if (!decode_exact(lines[1], sizeof raw, raw) ||
      !decode_exact(lines[3], s.global_sig.size(), s.global_sig.data()))
    return fail(kBadEncoding);
  std::copy(raw, raw + 2, s.alg.begin());
  std::copy(raw + 2, raw + 10, s.key_id.begin());
  std::copy(raw + 10, raw + 74, s.sig.begin());
  // "trusted comment: " is 17 characters long. The global signature covers just the text after it,
  // so a wrong cut here would make verification fail.
  s.trusted_comment = lines[2].substr(17);
  return Result<Signature>::ok(std::move(s));
}

// The comparison is case-sensitive, which is what separates "Ed" from "ED". `name` must have at
// least two characters.
bool alg_is(const std::array<unsigned char, 2>& alg, const char* name) {
  return alg[0] == static_cast<unsigned char>(name[0]) &&
         alg[1] == static_cast<unsigned char>(name[1]);
}

bool ed25519_ok(const std::array<unsigned char, crypto_sign_BYTES>& sig, const unsigned char* msg,
                std::size_t len, const PublicKey& k) {
  return crypto_sign_verify_detached(sig.data(), msg, len, k.key.data()) == 0;
}

}  // namespace

Result<std::string> decode_base64_text(std::string_view text) {
  using R = Result<std::string>;
  // The updater names the first bad character and the length fault itself;
  // whatever else the decoder refuses is the padding.
  std::size_t data_end = text.find('=');
  if (data_end == std::string_view::npos) data_end = text.size();
  for (std::size_t i = 0; i < data_end; ++i)
    if (!in_alphabet(text[i]))
      return R::fail("Invalid Base64 character at offset " + std::to_string(i));
  // "QQ==" passes with two characters of padding, while "Q===" has three and fails. "QQ=A" also
  // gets past this test, having two characters from the first "=" on, and is left to the decoder.
  if (text.size() % 4 != 0 || text.size() - data_end > 2)
    return R::fail("Invalid Base64 length or padding");
  auto bytes = base64_decode(text);
  if (!bytes) return R::fail("Invalid Base64 padding");
  return R::ok(std::string(bytes->begin(), bytes->end()));
}

Status verify_minisign(std::string_view data, std::string_view signature_b64,
                       std::string_view pubkey_b64) {
  static std::once_flag once;
  // Fails only without an entropy source, which verifying never needs.
  std::call_once(once, [] {
    if (sodium_init() < 0) return;
  });

  auto key_text = decode_text(pubkey_b64);
  if (!key_text) return Status::fail(key_text.error);
  auto key = parse_public_key(*key_text);
  if (!key) return Status::fail(key.error);
  auto sig_text = decode_text(signature_b64);
  if (!sig_text) return Status::fail(sig_text.error);
  auto sig = parse_signature(*sig_text);
  if (!sig) return Status::fail(sig.error);

  const bool prehashed = alg_is(sig->alg, "ED");
  // The key must say "Ed" even for a prehashed signature; "ED" is accepted on the signature alone.
  if (!alg_is(key->alg, "Ed") || (!prehashed && !alg_is(sig->alg, "Ed")))
    return Status::fail(kBadAlgorithm);
  // Comparing identifiers first gives a mismatched key its own message. A match proves nothing
  // yet: the signature checks below decide.
  if (sig->key_id != key->key_id) return Status::fail(kOtherKey);

  const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
  bool ok;
  if (prehashed) {
    // The digest has to be the unkeyed 64-byte form that the signer used; another size or a key
    // would make genuine signatures fail.
    unsigned char digest[crypto_generichash_BYTES_MAX];
    crypto_generichash(digest, sizeof digest, bytes, data.size(), nullptr, 0);
    ok = ed25519_ok(sig->sig, digest, sizeof digest, *key);
  } else {
    ok = ed25519_ok(sig->sig, bytes, data.size(), *key);
  }
  if (!ok) return Status::fail(kNotVerified);

  // The signed message is the 64 signature bytes followed directly by the comment text. This ties
  // the comment to this one signature, so a comment taken from another signature file fails here.
  std::vector<unsigned char> global(sig->sig.begin(), sig->sig.end());
  global.insert(global.end(), sig->trusted_comment.begin(), sig->trusted_comment.end());
  if (!ed25519_ok(sig->global_sig, global.data(), global.size(), *key))
    return Status::fail(kNotVerified);
  return ok_status();
}

}  // namespace corvane::platform::updater
