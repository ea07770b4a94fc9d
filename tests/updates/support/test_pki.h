#pragma once
// Certificates made at test time with the openssl command: a test CA with a
// leaf for localhost and 127.0.0.1, a leaf of the same CA for another host
// name, and a leaf for localhost from a second, untrusted CA.

#include <filesystem>

namespace corvane::testing {

struct TestPki {
  std::filesystem::path ca;  // the CA the updater trusts
  std::filesystem::path leaf_cert, leaf_key;
  std::filesystem::path other_host_cert, other_host_key;
  std::filesystem::path other_ca_cert, other_ca_key;
};

// Writes everything into `dir`; fails the current test when openssl fails.
TestPki make_test_pki(const std::filesystem::path& dir);

}  // namespace corvane::testing
