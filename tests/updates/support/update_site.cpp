#include "updates/support/update_site.h"

namespace corvane::testing {

// Members are built in the order the header declares them, so the certificates exist before the
// server needs them. Destruction runs backwards: the server stops before `tmp` deletes its folder.
UpdateSite::UpdateSite()
    : pki(make_test_pki(tmp.path)),
      server(tmp.path / "server", pki.leaf_cert, pki.leaf_key),
      key(make_minisign_key(tmp.path, "release")),
      target(tmp.path / "bin" / "corvane") {
  // write_file does not create folders, so "bin" must exist first.
  std::filesystem::create_directories(target.parent_path());
  write_file(target, "old program");
  std::filesystem::permissions(target, std::filesystem::perms(0755));
}

UpdateSite::~UpdateSite() { platform::updater::reset_updater_settings(); }

platform::updater::UpdaterSettings UpdateSite::settings() const {
  auto s = platform::updater::compiled_updater_settings();
  s.endpoints = {server.url("/updater.json")};
  s.pubkey = key.pubkey_b64;
  s.ca_file = pki.ca.string();
  s.install_kind = "bin";
  s.executable_path = target.string();
  // A busy machine may hold the loopback server for seconds; a stalled
  // transfer still ends well before the server would go on.
  s.connect_timeout = std::chrono::seconds(30);
  s.low_speed_time = std::chrono::seconds(10);
  return s;
}

void UpdateSite::use() const { platform::updater::set_updater_settings(settings()); }

nlohmann::ordered_json UpdateSite::manifest_for(const std::string& version,
                                                const std::string& signature) const {
  // A brace list of pairs that each start with a string becomes a JSON object, so the nested lists
  // here give nested objects.
  return {{"version", version},
          {"notes", "Release " + version},
          {"pub_date", "2026-12-01T00:00:00Z"},
          {"platforms",
           {{"linux-x86_64-bin", {{"url", server.url("/pkg.bin")}, {"signature", signature}}}}}};
}

std::string UpdateSite::publish(const std::string& version, const std::string& package,
                                bool legacy) {
  const auto file = tmp.path / "pkg.bin";
  // The file must be written before signing, because minisign reads it from disk, and the server
  // later serves that same file.
  write_file(file, package);
  std::string signature = minisign_sign(key, file, legacy);
  routes["/pkg.bin"] = {{"body_file", file.string()},
                        {"headers", {{"Content-Length", std::to_string(package.size())}}}};
  // Sends the package route set above and the manifest route in a single table update.
  serve_manifest(manifest_for(version, signature));
  return signature;
}

void UpdateSite::serve_manifest(const nlohmann::ordered_json& manifest) {
  routes["/updater.json"] = {{"body", manifest.dump()},
                             {"headers", {{"Content-Type", "application/json"}}}};
  server.set_routes(routes);
}

void UpdateSite::patch_route(const std::string& path, const nlohmann::ordered_json& patch) {
  // An unknown path starts as null and becomes an object. The merge is shallow: a patch with
  // "headers" replaces all headers of the route, so Content-Length is lost unless the patch
  // repeats it.
  routes[path].update(patch);
  server.set_routes(routes);
}

std::string native_executable_bytes() { return read_file("/bin/true"); }

}  // namespace corvane::testing
