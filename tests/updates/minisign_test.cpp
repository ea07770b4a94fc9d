/*
 * Checks verify_minisign against keys and signatures that the minisign command makes at run time.
 * The fixture writes one package to disk and keeps the same bytes in memory: sign() works on the
 * file, while the verifier gets the string. The rejection table starts from good input, damages
 * one part of it and compares the whole error text.
 */
#include <gtest/gtest.h>

#include "updates/minisign.h"
#include "updates/support/files.h"
#include "updates/support/minisign_keys.h"

namespace corvane::platform::updater {
namespace {

using corvane::testing::base64;

class Minisign : public ::testing::Test {
 protected:
  void SetUp() override {
    key = testing::make_minisign_key(tmp.path, "release");
    package = "package bytes \x01\x02\xff";
    // The file must hold exactly the bytes of `package`, or even an untouched signature would fail
    // to verify.
    testing::write_file(tmp.path / "pkg", package);
  }
  std::string sign(bool legacy) { return testing::minisign_sign(key, tmp.path / "pkg", legacy); }

  testing::TempDir tmp;
  testing::MinisignKey key;
  std::string package;
};

TEST_F(Minisign, PrehashedAndLegacySignaturesVerify) {
  for (bool legacy : {false, true}) {
    auto st = verify_minisign(package, sign(legacy), key.pubkey_b64);
    EXPECT_TRUE(st) << "legacy=" << legacy << ": " << st.error;
  }
}

TEST_F(Minisign, RejectsWithTheFixedTexts) {
  const std::string prehashed = sign(false);
  const std::string legacy = sign(true);
  const auto other = testing::make_minisign_key(tmp.path, "other");
  std::string flipped = package;
  // Turns 'k' (0x6b) into 'j' (0x6a); the length stays the same, so only the content differs.
  flipped[3] ^= 0x01;
  auto set_alg = [](std::string& line) {
    // The line is Base64 inside the outer Base64, so it is decoded, its first algorithm byte
    // replaced and encoded again at the same length.
    std::string raw = *decode_base64_text(line);
    raw[0] = 'X';
    line = base64(raw);
  };
  // Some texts follow from the input: '@' stands at offset 2 of "RW@", and a key short of one
  // character has a length that is not a multiple of 4. In "QR==" the R is 17 (010001), whose low
  // four bits must be zero before padding. Eight characters decode to 6 bytes, too few for a
  // signature.
  struct Case {
    const char* what;
    std::string data, sig, key, error;
  } cases[] = {
      {"other key", package, prehashed, other.pubkey_b64,
       "The signature was created with a different key than the one provided"},
      {"flipped byte, prehashed", flipped, prehashed, key.pubkey_b64,
       "The signature verification failed"},
      {"flipped byte, legacy", flipped, legacy, key.pubkey_b64,
       "The signature verification failed"},
      {"edited trusted comment", package,
       testing::edit_signature_line(prehashed, 2, [](std::string& l) { l += "!"; }), key.pubkey_b64,
       "The signature verification failed"},
      {"unknown algorithm", package, testing::edit_signature_line(prehashed, 1, set_alg),
       key.pubkey_b64, "This signature algorithm is not supported by this implementation"},
      {"broken Base64 signature", package, "RW@" + prehashed, key.pubkey_b64,
       "Invalid Base64 character at offset 2"},
      {"broken Base64 key", package, prehashed, key.pubkey_b64.substr(1),
       "Invalid Base64 length or padding"},
      {"Base64 key with stray bits", package, prehashed, "QR==", "Invalid Base64 padding"},
      {"not minisign", package, base64("hello\nworld\n"), key.pubkey_b64,
       "Invalid encoding in minisign data"},
      {"truncated signature line", package,
       testing::edit_signature_line(prehashed, 1, [](std::string& l) { l = l.substr(0, 8); }),
       key.pubkey_b64, "Invalid encoding in minisign data"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(verify_minisign(c.data, c.sig, c.key).error, c.error) << c.what;
}

TEST_F(Minisign, TextThatIsNotUtf8IsQuoted) {
  // None of these bytes can occur in UTF-8, yet their Base64, "//79", is valid, so decoding passes
  // and the text check is what fails.
  const std::string bad = base64("\xff\xfe\xfd");
  auto st = verify_minisign(package, bad, key.pubkey_b64);
  ASSERT_FALSE(st);
  EXPECT_NE(st.error.find("\"" + bad + "\""), std::string::npos) << st.error;
  EXPECT_NE(st.error.find(".sig file"), std::string::npos) << st.error;
}

}  // namespace
}  // namespace corvane::platform::updater
