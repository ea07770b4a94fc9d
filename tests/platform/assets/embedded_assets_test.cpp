/*
 * Checks the asset table that is compiled into the program, not a table made by the test. The
 * first test looks paths up through find_asset and serve_asset and inspects the bodies that come
 * back. The second walks the files and the script hashes side by side, recomputing each hash with
 * libsodium from the decompressed script.
 */
#include <gtest/gtest.h>
#include <sodium.h>

#include <algorithm>
#include <set>
#include <string>

#include "platform/assets/assets.h"

namespace corvane::platform {
namespace {

// The table compiled from the real front-end build.
TEST(EmbeddedAssets, HoldsTheBootPageLogosAndSortedKeys) {
  const auto& table = embedded_assets();
  ASSERT_TRUE(std::is_sorted(table.files.begin(), table.files.end(),
                             [](const Asset& a, const Asset& b) { return a.path < b.path; }));

  const auto index = serve_asset(table, "/index.html");
  ASSERT_TRUE(index);
  EXPECT_EQ(index->content_type, "text/html");
  EXPECT_NE(index->body.find("<html lang=\"en\">"), std::string::npos);
  EXPECT_NE(index->body.find("<title>Corvane</title>"), std::string::npos);
  EXPECT_NE(index->body.find("href=\"/favicon.png\""), std::string::npos);
  // "/settings" names no file, so the index page must answer it with the same body.
  EXPECT_EQ(serve_asset(table, "/settings")->body, index->body);
  EXPECT_EQ(serve_asset(table, "/")->body, index->body);

  const auto* logo = find_asset(table, "/corvane-logo.png");
  const auto* source = find_asset(table, "/corvane-logo-source.png");
  ASSERT_TRUE(logo && source && find_asset(table, "/corvane-logo.svg") &&
              find_asset(table, "/favicon.png"));
  // Comparing addresses instead of contents shows that the two logo paths share the same stored
  // bytes.
  EXPECT_EQ(logo->brotli_body.data(), source->brotli_body.data()) << "one stored body";
  const auto png = serve_asset(table, "/corvane-logo.png?v=2");
  ASSERT_TRUE(png);
  EXPECT_EQ(png->content_type, "image/png");
  EXPECT_EQ(png->body.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
}

TEST(EmbeddedAssets, CarriesOneHashPerScript) {
  const auto& table = embedded_assets();
  const auto scripts = std::count_if(table.files.begin(), table.files.end(),
                                     [](const Asset& a) { return a.path.ends_with(".js"); });
  EXPECT_GT(scripts, 0);
  // The loop below advances one hash per script without checking for the end, so unequal counts
  // must stop the test here.
  ASSERT_EQ(static_cast<long>(table.script_hashes.size()), scripts);
  // sodium_init gives 0 the first time, 1 when already done and -1 on failure.
  ASSERT_GE(sodium_init(), 0);
  auto hash = table.script_hashes.begin();
  for (const auto& file : table.files) {
    if (!file.path.ends_with(".js")) continue;
    // The digest covers the script as served, not its compressed bytes.
    const auto script = brotli_decompress(file.brotli_body);
    ASSERT_TRUE(script) << file.path;
    unsigned char digest[crypto_hash_sha256_BYTES];
    crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(script->data()),
                       script->size());
    char b64[sodium_base64_ENCODED_LEN(crypto_hash_sha256_BYTES, sodium_base64_VARIANT_ORIGINAL)];
    sodium_bin2base64(b64, sizeof b64, digest, sizeof digest, sodium_base64_VARIANT_ORIGINAL);
    EXPECT_EQ(*hash++, "'sha256-" + std::string(b64) + "'") << file.path;
  }
}

}  // namespace
}  // namespace corvane::platform
