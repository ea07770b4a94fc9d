/*
 * Decodes in two passes: a scan of its own finds the offset of a bad character, then libsodium
 * decodes and judges the padding.
 */
#include "platform/updater/base64.h"

#include <sodium.h>

namespace corvane::platform::updater {
namespace {

bool in_alphabet(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
         c == '/';
}

}  // namespace

Result<std::string> base64_decode(std::string_view text) {
  using R = Result<std::string>;
  // Locate the first bad character ourselves: the decoder only says "no".
  std::size_t data_end = text.find('=');
  if (data_end == std::string_view::npos) data_end = text.size();
  for (std::size_t i = 0; i < data_end; ++i)
    if (!in_alphabet(text[i]))
      return R::fail("Invalid Base64 character at offset " + std::to_string(i));
  // At most two "=" may close the text; whatever follows the first one is left to the decoder to
  // judge.
  if (text.size() % 4 != 0 || text.size() - data_end > 2)
    return R::fail("Invalid Base64 length or padding");
  std::string out(text.size() / 4 * 3, '\0');
  std::size_t len = 0;
  if (sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), text.data(),
                        text.size(), nullptr, &len, nullptr, sodium_base64_VARIANT_ORIGINAL) != 0)
    return R::fail("Invalid Base64 padding");
  // The buffer was sized as if unpadded: "QQ==" reserves 3 bytes and decodes to 1.
  out.resize(len);
  return R::ok(std::move(out));
}

}  // namespace corvane::platform::updater
