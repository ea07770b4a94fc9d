/*
 * Builds two certificate authorities and three server certificates by running openssl. make_leaf
 * signs with files that make_ca wrote, so a CA must exist before its leaves.
 */
#include "updates/support/test_pki.h"

#include <gtest/gtest.h>

#include <string>

#include "updates/support/files.h"

namespace corvane::testing {
namespace {

void openssl(const std::filesystem::path& dir, std::vector<std::string> args) {
  args.insert(args.begin(), "openssl");
  const auto log = dir / "openssl.log";
  // The assertion leaves only this function, so callers still run their next command after a
  // failure. Each run overwrites the same log, which is why it is read here at once.
  ASSERT_EQ(run_program(args, log), 0) << args[1] << ": " << read_file(log);
}

// Makes a self-signed CA; -nodes leaves its key unencrypted, so no command asks for a passphrase.
// It lasts 3 days against a leaf's 2, so it outlives the leaves it signs.
void make_ca(const std::filesystem::path& dir, const std::string& name) {
  openssl(dir,
          {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
           "-keyout", (dir / (name + ".key")).string(), "-out", (dir / (name + ".pem")).string(),
           "-days", "3", "-subj", "/CN=" + name, "-addext", "basicConstraints=critical,CA:TRUE",
           "-addext", "keyUsage=critical,keyCertSign,cRLSign"});
}

void make_leaf(const std::filesystem::path& dir, const std::string& name, const std::string& ca,
               const std::string& san) {
  // The extensions are passed when the CA signs, since `openssl x509 -req` does not by default
  // copy them from the request.
  const auto ext = dir / (name + ".ext");
  write_file(
      ext, "subjectAltName=" + san + "\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n");
  openssl(dir, {"req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                "-keyout", (dir / (name + ".key")).string(), "-out",
                (dir / (name + ".csr")).string(), "-subj", "/CN=" + name});
  openssl(dir, {"x509", "-req", "-in", (dir / (name + ".csr")).string(), "-CA",
                (dir / (ca + ".pem")).string(), "-CAkey", (dir / (ca + ".key")).string(),
                "-CAcreateserial", "-out", (dir / (name + ".pem")).string(), "-days", "2",
                "-extfile", ext.string()});
}

}  // namespace

TestPki make_test_pki(const std::filesystem::path& dir) {
  make_ca(dir, "test-ca");
  make_ca(dir, "other-ca");
  make_leaf(dir, "leaf", "test-ca", "DNS:localhost,IP:127.0.0.1");
  make_leaf(dir, "other-host", "test-ca", "DNS:updates.other.test");
  // Same names as the first leaf but another issuer, so trust in the CA is the one thing that
  // differs; "other-host" is the reverse.
  make_leaf(dir, "other-ca-leaf", "other-ca", "DNS:localhost,IP:127.0.0.1");
  // The order must follow the fields of TestPki: all are paths, so the compiler would not notice a
  // swap.
  return {dir / "test-ca.pem",      dir / "leaf.pem",       dir / "leaf.key",
          dir / "other-host.pem",   dir / "other-host.key", dir / "other-ca-leaf.pem",
          dir / "other-ca-leaf.key"};
}

}  // namespace corvane::testing
