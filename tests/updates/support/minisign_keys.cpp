/*
 * Runs the minisign command to make keys and signatures and returns the files it wrote as Base64
 * of their whole text. A failed command is recorded as a test failure together with its log, but
 * the function still goes on and returns what it can read.
 */
#include "updates/support/minisign_keys.h"

#include <gtest/gtest.h>

#include "updates/minisign.h"
#include "updates/support/files.h"

namespace corvane::testing {

MinisignKey make_minisign_key(const std::filesystem::path& dir, const std::string& name) {
  MinisignKey k{dir / (name + ".pub"), dir / (name + ".key"), {}};
  const auto log = dir / (name + ".log");
  // -W makes a key without a password, which is needed because run_program leaves nobody to answer
  // a prompt.
  EXPECT_EQ(run_program({"minisign", "-G", "-W", "-p", k.public_file.string(), "-s",
                         k.secret_file.string()},
                        log),
            0)
      << read_file(log);
  k.pubkey_b64 = base64(read_file(k.public_file));
  return k;
}

std::string minisign_sign(const MinisignKey& key, const std::filesystem::path& file, bool legacy,
                          const std::string& trusted_comment) {
  // The name depends only on `file`, so signing the same file again replaces the earlier signature
  // file; strings already returned are unaffected.
  const auto sig = file.string() + ".minisig";
  std::vector<std::string> argv = {"minisign", "-S",           "-s", key.secret_file.string(),
                                   "-m",       file.string(),  "-x", sig,
                                   "-t",       trusted_comment};
  if (legacy) argv.push_back("-l");
  const auto log = file.string() + ".sign.log";
  EXPECT_EQ(run_program(argv, log), 0) << read_file(log);
  return base64(read_file(sig));
}

std::string edit_signature_line(const std::string& sig_b64, int n,
                                const std::function<void(std::string&)>& edit) {
  std::string text = *platform::updater::decode_base64_text(sig_b64);
  std::vector<std::string> lines;
  // "a\nb\n" gives "a" and "b": after the last newline `s` equals the size, so no empty line is
  // added.
  for (std::size_t s = 0, e; s < text.size(); s = e + 1) {
    e = text.find('\n', s);
    lines.push_back(text.substr(s, e - s));
    // Without this, npos + 1 would wrap to 0 and the split would start over.
    if (e == std::string::npos) break;
  }
  // at() throws when the text has no line `n`.
  edit(lines.at(n));
  std::string out;
  for (auto& l : lines) out += l + "\n";
  return base64(out);
}

}  // namespace corvane::testing
