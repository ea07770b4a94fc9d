/*
 * Checks the pure parts of the update decision: ordering and parsing of versions, HTTP reason
 * texts, and reading a manifest. For manifests the flow is platform_keys, then parse_manifest,
 * then choose_platform_entry, which takes the parsed manifest and the ordered keys.
 */
#include <gtest/gtest.h>

#include "updates/http_status.h"
#include "updates/manifest.h"
#include "updates/semver.h"

namespace corvane::platform::updater {
namespace {

// Both texts must parse, because the results are dereferenced without a test. Refused forms
// therefore belong in RefusesLooseForms and not in the table below.
int order(const char* a, const char* b) {
  return compare_semver(*parse_semver(a), *parse_semver(b));
}

TEST(SemVer, PrecedenceFollowsTheStandard) {
  struct Case {
    const char *a, *b;
    // The exact sign value is compared, so the result has to be -1, 0 or 1. Numeric parts compare
    // as numbers: 2.10.0 beats 2.9.9, and beta.11 beats beta.2. A build suffix does not count.
    int want;
  } cases[] = {
      {"2.2.2", "2.2.1", 1},
      {"2.10.0", "2.9.9", 1},
      {"3.0.0", "2.99.99", 1},
      {"2.2.1", "2.2.1", 0},
      {"2.2.0", "2.2.1", -1},
      {"2.2.1-beta", "2.2.1", -1},
      {"2.2.1+build.5", "2.2.1", 0},
      {"2.2.1-alpha", "2.2.1-alpha.1", -1},
      {"2.2.1-alpha.1", "2.2.1-alpha.beta", -1},
      {"2.2.1-beta.2", "2.2.1-beta.11", -1},
      {"2.2.1-rc.1", "2.2.1-beta.11", 1},
      {"18446744073709551615.0.0", "2.2.1", 1},
  };
  for (const auto& c : cases) EXPECT_EQ(order(c.a, c.b), c.want) << c.a << " vs " << c.b;
}

TEST(SemVer, RefusesLooseForms) {
  // The last entry is one above the largest unsigned 64-bit number, which the table above accepts,
  // so overflow is refused and does not wrap.
  for (const char* bad :
       {"", "2.2", "2.2.1.0", "v2.2.1", "02.2.1", "2.2.01", "2.2.1-", "2.2.1+", "2.2.1-01",
        "2.2.1-a..b", "2.2.1-be_ta", " 2.2.1", "2.2.x", "18446744073709551616.0.0"})
    EXPECT_FALSE(parse_semver(bad)) << bad;
  // A leading zero is refused only in purely numeric pre-release parts: "0A" contains a letter,
  // and "001" is build metadata.
  EXPECT_TRUE(parse_semver("1.0.0-0A.is.legal+001"));
}

TEST(HttpStatus, ReasonPhrases) {
  EXPECT_EQ(reason_phrase(404), "Not Found");
  EXPECT_EQ(reason_phrase(503), "Service Unavailable");
  EXPECT_EQ(reason_phrase(299), "<unknown status code>");
}

TEST(Manifest, PlatformEntryPrefersTheInstallKind) {
  // The more specific key comes first, and choose_platform_entry depends on that order to prefer
  // the entry for the install kind.
  const auto keys = platform_keys("bin");
  ASSERT_EQ(keys, (std::vector<std::string>{"linux-x86_64-bin", "linux-x86_64"}));
  auto entry = [](const char* url) {
    return nlohmann::ordered_json{{"url", url}, {"signature", "s"}};
  };
  struct Case {
    // An entry counts only with a text url and a signature. An incomplete entry for the kind is
    // passed over for the plain one, and entries for another kind or system do not match at all.
    nlohmann::ordered_json platforms;
    std::string want_url;  // empty: no entry
  } cases[] = {
      {{{"linux-x86_64-bin", entry("kind")}, {"linux-x86_64", entry("plain")}}, "kind"},
      {{{"linux-x86_64", entry("plain")}}, "plain"},
      {{{"linux-x86_64-bin", {{"url", "no-signature"}}}, {"linux-x86_64", entry("plain")}},
       "plain"},
      {{{"linux-x86_64-deb", entry("other kind")}, {"windows-x86_64", entry("win")}}, ""},
      {{{"linux-x86_64", {{"url", 5}, {"signature", "s"}}}}, ""},
  };
  for (const auto& c : cases) {
    auto m = parse_manifest(
        nlohmann::ordered_json{{"version", "9.0.0"}, {"platforms", c.platforms}}.dump());
    ASSERT_TRUE(m) << m.error;
    auto e = choose_platform_entry(*m, keys);
    if (c.want_url.empty()) {
      EXPECT_FALSE(e);
      // The message lists the keys that were tried, in their order, even when an unusable entry
      // was present under one of them.
      EXPECT_EQ(
          e.error,
          "the update manifest has no entry for this platform (linux-x86_64-bin, linux-x86_64)");
    } else {
      ASSERT_TRUE(e) << e.error;
      EXPECT_EQ(e->url, c.want_url);
    }
  }
}

TEST(Manifest, ReadsNotesAndRefusesBrokenDocuments) {
  auto m = parse_manifest(R"({"version":"3.0.0","platforms":{}})");
  ASSERT_TRUE(m);
  EXPECT_FALSE(m->notes);
  m = parse_manifest(R"({"version":"3.0.0","notes":"","platforms":{}})");
  ASSERT_TRUE(m);
  // Empty notes are kept apart from absent ones, as in the JSON records sent onward.
  EXPECT_EQ(m->notes, "");
  struct Case {
    const char *doc, *error;
  } cases[] = {
      {"[1]", "the update manifest is not a JSON object"},
      {"{", "the update manifest is not a JSON object"},
      {R"({"platforms":{}})", "the update manifest has no version text"},
      {R"({"version":"three","platforms":{}})",
       "the update manifest's version is not a semantic version: three"},
      {R"({"version":"3.0.0"})", "the update manifest has no platforms object"},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_manifest(c.doc).error, c.error) << c.doc;
}

}  // namespace
}  // namespace corvane::platform::updater
