#pragma once
// minisign signature verification: legacy ("Ed", over the bytes) and
// prehashed ("ED", over their BLAKE2b-512 digest) signatures, the key
// identifier check and the global signature over the trusted comment.

#include <string>
#include <string_view>

#include "base/result.h"

namespace corvane::platform::updater {

// `signature_b64` and `pubkey_b64` are Base64 texts of a minisign signature
// file and public-key file.
Status verify_minisign(std::string_view data, std::string_view signature_b64,
                       std::string_view pubkey_b64);

// The bytes of a Base64 text (canonical "=" padding), or a text naming the
// first character outside the alphabet, else the length or padding fault.
Result<std::string> decode_base64_text(std::string_view text);

}  // namespace corvane::platform::updater
