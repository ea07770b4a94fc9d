#pragma once
// A whole update site for tests: test CA and leaf, a loopback HTTPS server, a
// minisign release key, and the updater settings pointing at all of them.

#include <string>

#include <nlohmann/json.hpp>

#include "platform/updater/settings.h"
#include "updates/support/files.h"
#include "updates/support/https_server.h"
#include "updates/support/minisign_keys.h"
#include "updates/support/test_pki.h"

namespace corvane::testing {

struct UpdateSite {
  UpdateSite();
  ~UpdateSite();

  // Endpoint, key and CA of this site; the install target is `target`.
  platform::updater::UpdaterSettings settings() const;
  // Installs settings() for every updater made afterwards.
  void use() const;

  // Signs `package` with the release key and serves it at /pkg.bin under a
  // manifest offering `version` for "linux-x86_64-bin". Returns the signature.
  std::string publish(const std::string& version, const std::string& package, bool legacy = false);
  // Serves a manifest document as is.
  void serve_manifest(const nlohmann::ordered_json& manifest);
  // Adds to (or replaces keys of) the route at `path`.
  void patch_route(const std::string& path, const nlohmann::ordered_json& patch);
  nlohmann::ordered_json manifest_for(const std::string& version,
                                      const std::string& signature) const;

  TempDir tmp;
  TestPki pki;
  HttpsServer server;
  MinisignKey key;
  std::filesystem::path target;  // the "installed program" the install replaces
  nlohmann::ordered_json routes = nlohmann::ordered_json::object();
};

// A native executable's bytes, for packages.
std::string native_executable_bytes();

}  // namespace corvane::testing
