/*
 * Provides the separate steps of an update: make_updater tests the configuration, check looks for
 * a newer release, and download, verify and install act on the Update that check returned. That
 * Update carries the settings along, so the later steps take their limits and public key from it.
 * The steps do not call one another, so the caller has to keep the order, with verify before
 * install on the same bytes.
 */
#include "updates/updater.h"

#include "platform/updater/https_get.h"
#include "platform/updater/install_linux.h"
#include "updates/http_status.h"
#include "updates/manifest.h"
#include "updates/minisign.h"

namespace corvane::platform::updater {
namespace {

std::string user_agent(const std::string& version) { return "corvane-updater/" + version; }

Result<std::optional<Update>> check_endpoint(const Updater& u, const SemVer& running,
                                             const std::string& endpoint) {
  using R = Result<std::optional<Update>>;
  std::string body;
  HttpsRequest req{endpoint,
                   "application/json",
                   user_agent(u.current_version),
                   u.settings.max_manifest_bytes,
                   "the update manifest is too large",
                   u.settings.manifest_time_limit,
                   "the update manifest did not arrive within " +
                       std::to_string(u.settings.manifest_time_limit.count()) + " s"};
  auto head = https_get(req, u.settings,
                        [&](std::string_view chunk, const HttpsHead&) { body.append(chunk); });
  if (!head) return R::fail(head.error);
  // Tested before parsing, so an error page is reported by its status and not as a malformed
  // manifest.
  if (head->status < 200 || head->status > 299)
    return R::fail("the update manifest request failed with status " +
                   std::to_string(head->status) + " " + std::string(reason_phrase(head->status)));
  auto manifest = parse_manifest(body);
  if (!manifest) return R::fail(manifest.error);
  // With 1.4.0 running, a manifest for 1.4.0 or 1.4.0-rc.1 gives nothing, and one for 1.4.1 goes
  // on. The test precedes the platform choice, so a manifest without an entry for this build is an
  // error only when its version is newer.
  if (compare_semver(manifest->semver, running) <= 0) return R::ok(std::nullopt);
  auto entry = choose_platform_entry(*manifest, platform_keys(u.settings.install_kind));
  if (!entry) return R::fail(entry.error);
  return R::ok(Update{manifest->version, u.current_version, manifest->notes, manifest->pub_date,
                      entry->url, entry->signature, u.settings});
}

}  // namespace

Result<Updater> make_updater(App& app) {
  Updater u{updater_settings(), app.version()};
  if (u.settings.endpoints.empty()) return fail("no update endpoint is configured");
  // check dereferences the parse of this same text without testing it, so an unparsable version
  // has to be refused here.
  if (!parse_semver(u.current_version))
    return fail("the running version is not a semantic version: " + u.current_version);
  return Result<Updater>::ok(std::move(u));
}

Result<std::optional<Update>> check(const Updater& u) {
  const SemVer running = *parse_semver(u.current_version);
  Result<std::optional<Update>> last = fail("no update endpoint");
  for (const auto& endpoint : u.settings.endpoints) {
    // An error passes the turn to the next endpoint; a successful answer ends the loop, even if it
    // offers nothing newer. When all endpoints fail, the caller gets the error of the last one.
    last = check_endpoint(u, running, endpoint);
    if (last) break;
  }
  return last;
}

Result<std::string> download(
    const Update& update,
    const std::function<void(std::size_t, std::optional<std::uint64_t>)>& on_chunk,
    const std::function<void()>& on_finish) {
  using R = Result<std::string>;
  std::string package;
  HttpsRequest req{update.download_url,
                   "application/octet-stream",
                   user_agent(update.current_version),
                   update.settings.max_package_bytes,
                   "the update package is larger than the limit of " +
                       std::to_string(update.settings.max_package_bytes) + " bytes",
                   update.settings.package_time_limit,
                   "the update package did not arrive within " +
                       std::to_string(update.settings.package_time_limit.count()) + " s"};
  auto head = https_get(req, update.settings, [&](std::string_view chunk, const HttpsHead& h) {
    // The callback gets the size of this chunk, not a running sum; install_app_update does the
    // adding.
    on_chunk(chunk.size(), h.content_length);
    package.append(chunk);
  });
  if (!head) return R::fail(head.error);
  if (head->status < 200 || head->status > 299)
    return R::fail("`Download request failed with status: " + std::to_string(head->status) + " " +
                   std::string(reason_phrase(head->status)) + "`");
  // Reached only after a 2xx answer, so a failed download does not call on_finish.
  on_finish();
  return R::ok(std::move(package));
}

// The signature came with the manifest, but the public key comes from the settings, so a manifest
// cannot bring its own key.
Status verify(const Update& update, const std::string& package) {
  return verify_minisign(package, update.signature, update.settings.pubkey);
}

Status install(const Update& update, const std::string& package) {
  // A configured path takes precedence; without one the target is the running program's own file,
  // and a failed lookup of it ends the installation before anything is passed on.
  auto target = update.settings.executable_path.empty()
                    ? running_executable()
                    : Result<std::filesystem::path>::ok(update.settings.executable_path);
  if (!target) return Status::fail(target.error);
  return install_package(package, *target, update.settings.max_package_bytes);
}

}  // namespace corvane::platform::updater
