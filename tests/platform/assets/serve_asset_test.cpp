/*
 * Tests serving, decompression and content types on small tables built in the test, so the
 * expected bodies are known exactly. The fixture compresses a few files, sorts them by path and
 * wraps them in an AssetTable, which the request tests query through serve. The remaining tests
 * build their own tables, or call brotli_decompress and content_type_for directly, to cover
 * failures and odd input.
 */
#include <brotli/encode.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/assets/assets.h"

namespace corvane::platform {
namespace {

std::string brotli(const std::string& bytes) {
  std::string out(BrotliEncoderMaxCompressedSize(bytes.size()) + 16, '\0');
  // `size` goes in as the room available and comes back as the bytes written, which is what the
  // string is then cut to.
  size_t size = out.size();
  EXPECT_TRUE(BrotliEncoderCompress(5, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, bytes.size(),
                                    reinterpret_cast<const uint8_t*>(bytes.data()), &size,
                                    reinterpret_cast<uint8_t*>(out.data())));
  out.resize(size);
  return out;
}

// A small table like the front end's: the index page, a nested page folder, a
// page file, scripts, a picture and a style sheet.
class ServeAssetTest : public testing::Test {
 protected:
  void SetUp() override {
    // The picture needs an explicit length of 10, because its two closing zero bytes would
    // otherwise end the string early.
    files_ = {
        {"/index.html", "<!doctype html>index"},
        {"/about.html", "about page"},
        {"/docs/index.html", "docs index"},
        {"/_app/immutable/entry/start.Ab1.js", "export const start = 1;"},
        {"/_app/immutable/assets/0.Cd2.css", "body{margin:0}"},
        {"/favicon.png", std::string("\x89PNG\r\n\x1a\n\0\0", 10)},
        {"/corvane-logo.svg", "<svg/>"},
        {"/_app/version.json", "{\"version\":\"1\"}"},
    };
    // The list above is not in path order, while the table is expected to be sorted by path.
    std::sort(files_.begin(), files_.end());
    // Finish bodies_ before the next loop takes its elements: growing the vector later could move
    // the strings. Both vectors keep the same order, so index i pairs a path with its own body.
    for (const auto& [path, content] : files_) bodies_.push_back(brotli(content));
    for (size_t i = 0; i < files_.size(); ++i) assets_.push_back({files_[i].first, bodies_[i]});
    table_ = AssetTable{assets_, {}};
  }

  std::optional<ServedAsset> serve(std::string_view path) { return serve_asset(table_, path); }

  // These stay members beside table_, so whatever the table refers to lives as long as the table
  // does.
  std::vector<std::pair<std::string, std::string>> files_;
  std::vector<std::string> bodies_;
  std::vector<Asset> assets_;
  AssetTable table_;
};

TEST_F(ServeAssetTest, AnswersEachPathByTheLookupOrder) {
  struct Case {
    std::string_view request, body, type;
  };
  // The expected order is the exact path, then path + ".html", then path + "/index.html", then the
  // index page. A query or fragment is dropped first: "/favicon.png?v=2#x" is looked up as
  // "/favicon.png". The type follows the file that answers, so "/no/such/file.js" gives
  // "text/html".
  const Case cases[] = {
      {"/", "<!doctype html>index", "text/html"},
      {"", "<!doctype html>index", "text/html"},
      {"/index.html", "<!doctype html>index", "text/html"},
      {"/settings", "<!doctype html>index", "text/html"},  // a route: the index page boots it
      {"/settings/", "<!doctype html>index", "text/html"},
      {"/popup?open=1", "<!doctype html>index", "text/html"},
      {"/no/such/file.js", "<!doctype html>index", "text/html"},
      {"/about", "about page", "text/html"},  // path + ".html"
      {"/about/", "about page", "text/html"},
      {"/about.html", "about page", "text/html"},
      {"/docs", "docs index", "text/html"},  // path + "/index.html"
      {"/docs/", "docs index", "text/html"},
      {"/_app/immutable/entry/start.Ab1.js", "export const start = 1;", "text/javascript"},
      {"/_app/immutable/assets/0.Cd2.css", "body{margin:0}", "text/css"},
      {"/_app/version.json", "{\"version\":\"1\"}", "application/json"},
      {"/corvane-logo.svg", "<svg/>", "image/svg+xml"},
      {"/corvane-logo.svg?v=2", "<svg/>", "image/svg+xml"},
      {"/corvane-logo.svg#frame", "<svg/>", "image/svg+xml"},
      {"/favicon.png?v=2#x", std::string_view("\x89PNG\r\n\x1a\n\0\0", 10), "image/png"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.request));
    const auto served = serve(c.request);
    ASSERT_TRUE(served);
    EXPECT_EQ(served->body, c.body);
    EXPECT_EQ(served->content_type, c.type);
  }
}

TEST_F(ServeAssetTest, StripsOnlyOneTrailingSlash) {
  // "/docs//" becomes "docs/", which names no file: the index page answers.
  const auto served = serve("/docs//");
  ASSERT_TRUE(served);
  EXPECT_EQ(served->body, "<!doctype html>index");
}

// Without an index page the fallback has nothing to give, so "/" and "/settings" fail, while an
// exact match is still served. An empty table fails even for "/index.html".
TEST(ServeAsset, FailsWithoutAnIndexPage) {
  const std::string body = brotli("x");
  const Asset only[] = {{"/app.js", body}};
  const AssetTable table{only, {}};
  EXPECT_FALSE(serve_asset(table, "/"));
  EXPECT_FALSE(serve_asset(table, "/settings"));
  ASSERT_TRUE(serve_asset(table, "/app.js"));
  EXPECT_FALSE(serve_asset(AssetTable{}, "/index.html"));
}

// The path is found here, but its body does not decompress, so the result is empty instead of
// damaged bytes.
TEST(ServeAsset, DamagedBodyFailsTheRequest) {
  const Asset broken[] = {{"/index.html", "not brotli at all"}};
  EXPECT_FALSE(serve_asset(AssetTable{broken, {}}, "/"));
}

TEST(BrotliDecompress, RoundTripsLargeAndEmptyBodies) {
  std::string large;
  // Unsigned arithmetic matters: the largest product, 299999 * 7919 = 2375692081, fits 32 unsigned
  // bits but not a signed int. The bytes start 0, 138, 25.
  for (unsigned i = 0; i < 300000; ++i) large += static_cast<char>((i * 7919u) % 251);
  EXPECT_EQ(brotli_decompress(brotli(large)), large);
  // Empty content is a success holding an empty string, distinct from the failures below.
  EXPECT_EQ(brotli_decompress(brotli("")), "");
  const auto cut = brotli(large);
  // Half a stream fails, and so does a complete stream with bytes after its end.
  EXPECT_FALSE(brotli_decompress(std::string_view(cut).substr(0, cut.size() / 2)));
  EXPECT_FALSE(brotli_decompress(cut + "trailing"));
}

TEST(ContentType, ByExtension) {
  // Case is ignored, as "/x.JS" shows, and a dot counts only in the last path part: "/dir.d/file"
  // has no extension and gets the general binary type.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"/index.html", "text/html"},
      {"/a/b.mjs", "text/javascript"},
      {"/x.JS", "text/javascript"},
      {"/icon.ico", "image/x-icon"},
      {"/font.woff2", "font/woff2"},
      {"/robots.txt", "text/plain"},
      {"/manifest.webmanifest", "application/manifest+json"},
      {"/logo.png", "image/png"},
      {"/README", "application/octet-stream"},
      {"/dir.d/file", "application/octet-stream"},
      {"/data.bin", "application/octet-stream"},
  };
  for (const auto& [path, type] : cases) EXPECT_EQ(content_type_for(path), type) << path;
}

}  // namespace
}  // namespace corvane::platform
