#pragma once
// Key pairs and signatures made by the real minisign command.

#include <filesystem>
#include <functional>
#include <string>

namespace corvane::testing {

struct MinisignKey {
  std::filesystem::path public_file, secret_file;
  std::string pubkey_b64;  // Base64 of the public-key file, as the settings hold it
};

MinisignKey make_minisign_key(const std::filesystem::path& dir, const std::string& name);
// Signs `file` (prehashed unless `legacy`) with `trusted_comment`; the Base64
// of the signature file, as a manifest carries it.
std::string minisign_sign(const MinisignKey& key, const std::filesystem::path& file,
                          bool legacy = false, const std::string& trusted_comment = "test build");

// Decodes a Base64 signature file, edits its line `n` (0-based) and encodes it again.
std::string edit_signature_line(const std::string& sig_b64, int n,
                                const std::function<void(std::string&)>& edit);

}  // namespace corvane::testing
