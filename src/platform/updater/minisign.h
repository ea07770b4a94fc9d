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

}  // namespace corvane::platform::updater
