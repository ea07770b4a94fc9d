/*
 * Turns the manifest text into a Manifest and picks the URL and signature for this build.
 * parse_manifest insists on a version and a platforms object but does not look inside the latter;
 * choose_platform_entry does that later, trying the names from platform_keys in turn.
 */
#include "updates/manifest.h"

namespace corvane::platform::updater {
namespace {

#if defined(__x86_64__)
constexpr const char* kArch = "x86_64";
#elif defined(__aarch64__)
constexpr const char* kArch = "aarch64";
#elif defined(__i386__)
constexpr const char* kArch = "i686";
#else
constexpr const char* kArch = "unknown";
#endif

// A missing key and a value of another type both give nothing, so a numeric "notes" reads as no
// notes, while a numeric "version" gets the manifest refused.
std::optional<std::string> text_member(const nlohmann::ordered_json& obj, const char* key) {
  auto it = obj.find(key);
  if (it == obj.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

}  // namespace

Result<Manifest> parse_manifest(std::string_view text) {
  using R = Result<Manifest>;
  // With exceptions switched off, malformed JSON comes back as a discarded value, which the next
  // test catches.
  nlohmann::ordered_json doc = nlohmann::ordered_json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object())
    return R::fail("the update manifest is not a JSON object");
  Manifest m;
  auto version = text_member(doc, "version");
  if (!version) return R::fail("the update manifest has no version text");
  auto semver = parse_semver(*version);
  if (!semver)
    return R::fail("the update manifest's version is not a semantic version: " + *version);
  m.version = *version;
  m.semver = *semver;
  m.notes = text_member(doc, "notes");
  m.pub_date = text_member(doc, "pub_date");
  auto platforms = doc.find("platforms");
  if (platforms == doc.end() || !platforms->is_object())
    return R::fail("the update manifest has no platforms object");
  m.platforms = *platforms;
  return R::ok(std::move(m));
}

// On x86_64 the kind "deb" gives "linux-x86_64-deb", then "linux-x86_64"; an empty kind gives the
// second alone.
std::vector<std::string> platform_keys(const std::string& install_kind) {
  const std::string base = std::string("linux-") + kArch;
  if (install_kind.empty()) return {base};
  return {base + "-" + install_kind, base};
}

Result<PlatformEntry> choose_platform_entry(const Manifest& m,
                                            const std::vector<std::string>& keys) {
  // An incomplete specific entry does not end the search: if it lacks its signature text, the
  // general key still gets its turn.
  for (const auto& key : keys) {
    auto it = m.platforms.find(key);
    if (it == m.platforms.end() || !it->is_object()) continue;
    auto url = text_member(*it, "url");
    auto signature = text_member(*it, "signature");
    if (url && signature) return Result<PlatformEntry>::ok({*url, *signature});
  }
  std::string tried;
  for (const auto& key : keys) tried += (tried.empty() ? "" : ", ") + key;
  return fail("the update manifest has no entry for this platform (" + tried + ")");
}

}  // namespace corvane::platform::updater
