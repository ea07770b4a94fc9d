/*
 * Tests the updater's network layer against a local HTTPS server: certificate checks, refusal of
 * plain HTTP, progress reports, status errors, size bounds and time limits. Server behaviour is
 * set per route, with redirects, split bodies, stalls or odd headers, and then either a manifest
 * check or a package download is run. The check reads globally installed settings, whereas a
 * download uses the settings carried by its Update. The timing tests also bound the elapsed time,
 * to show that the client gave up instead of the server finishing.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

#include "updates/support/recording_app.h"
#include "updates/support/update_site.h"
#include "updates/updater.h"

namespace corvane::platform::updater {
namespace {

class Https : public ::testing::Test {
 protected:
  // Installs the settings first, since make_updater is not handed them. A failure to build the
  // updater and a failed check come back in the same form, so callers test one result.
  Result<std::optional<Update>> check_with(const UpdaterSettings& s) {
    set_updater_settings(s);
    auto u = make_updater(app);
    if (!u) return Result<std::optional<Update>>::fail(u.error);
    return check(*u);
  }
  // The signature stays unset because these tests stop at the download, which succeeds without
  // one.
  Update update_at(const std::string& path) {
    Update u;
    u.version = "9.0.0";
    u.current_version = "2.2.1";
    u.download_url = site.server.url(path);
    u.settings = site.settings();
    return u;
  }
  // The two lists run in parallel: entry i of each comes from the same progress call.
  struct Chunks {
    std::vector<std::size_t> lengths;
    std::vector<std::optional<std::uint64_t>> totals;
  };
  // Appends to c without clearing it, so a test that reuses one Chunks sees the reports of all its
  // downloads together.
  Result<std::string> fetch(const Update& u, Chunks& c) {
    return download(
        u,
        [&](std::size_t n, std::optional<std::uint64_t> total) {
          c.lengths.push_back(n);
          c.totals.push_back(total);
        },
        [] {});
  }

  testing::RecordingApp app;
  testing::UpdateSite site;
};

TEST_F(Https, ChecksTheServerCertificate) {
  site.serve_manifest(site.manifest_for("9.0.0", "sig"));
  // The same manifest is accepted with the right certificate, so the failures below come from the
  // certificate alone.
  auto ok = check_with(site.settings());
  ASSERT_TRUE(ok) << ok.error;
  ASSERT_TRUE(*ok);

  struct Case {
    const char* what;
    std::filesystem::path cert, key;
  } cases[] = {
      {"another CA", site.pki.other_ca_cert, site.pki.other_ca_key},
      {"another host name", site.pki.other_host_cert, site.pki.other_host_key},
  };
  for (const auto& c : cases) {
    testing::HttpsServer other(site.tmp.path / c.what, c.cert, c.key);
    // Same content as the good server; the certificate is what differs.
    other.set_routes(site.routes);
    auto s = site.settings();
    s.endpoints = {other.url("/updater.json")};
    auto r = check_with(s);
    EXPECT_FALSE(r) << c.what;
    EXPECT_FALSE(r.error.empty()) << c.what;
  }
}

TEST_F(Https, PlainHttpIsRefusedAlsoAfterARedirect) {
  site.serve_manifest(site.manifest_for("9.0.0", "sig"));
  auto s = site.settings();
  // The address points at the TLS port, where a plain request could not work anyway, so the exact
  // text shows that the scheme was the reason.
  s.endpoints = {"http://127.0.0.1:" + std::to_string(site.server.port()) + "/updater.json"};
  EXPECT_EQ(check_with(s).error, "refusing a non-HTTPS update address: " + s.endpoints[0]);

  const std::string plain =
      "http://127.0.0.1:" + std::to_string(site.server.port()) + "/updater.json";
  site.patch_route("/to-http", {{"status", 302}, {"headers", {{"Location", plain}}}});
  // The counterpart to the refused redirect: one that stays on HTTPS must be followed.
  site.patch_route("/to-https", {{"status", 302},
                                 {"headers", {{"Location", site.server.url("/updater.json")}}}});
  s.endpoints = {site.server.url("/to-http")};
  auto refused = check_with(s);
  EXPECT_FALSE(refused);
  EXPECT_NE(refused.error.find("http"), std::string::npos) << refused.error;
  s.endpoints = {site.server.url("/to-https")};
  auto followed = check_with(s);
  EXPECT_TRUE(followed) << followed.error;
}

TEST_F(Https, EveryChunkIsReportedWithTheAnnouncedTotal) {
  const std::string body(4000, 'x');
  testing::write_file(site.tmp.path / "body", body);
  // The total is informative. Values that are not a non-negative number give none, "+100" is read
  // as 100 although 4000 bytes arrive, and the body is complete in each case.
  struct Case {
    std::optional<std::string> header;
    std::optional<std::uint64_t> total;
  } cases[] = {{std::nullopt, std::nullopt},
               {"12a", std::nullopt},
               {"-5", std::nullopt},
               {"+100", 100},
               {"4000", 4000}};
  for (const auto& c : cases) {
    nlohmann::ordered_json headers = nlohmann::ordered_json::array();
    // Gives a list of pairs such as [["Content-Length", "12a"]]; without a header the list stays
    // empty, so no length is announced.
    if (c.header) headers.push_back({"Content-Length", *c.header});
    // The 150 ms gaps keep the four pieces from merging into fewer reads, which the chunk count
    // below depends on.
    site.patch_route("/pkg.bin", {{"body_file", (site.tmp.path / "body").string()},
                                  {"headers", headers},
                                  {"pieces", 4},
                                  {"gap_ms", 150}});
    Chunks chunks;
    auto got = fetch(update_at("/pkg.bin"), chunks);
    const std::string what = c.header.value_or("(none)");
    ASSERT_TRUE(got) << what << ": " << got.error;
    EXPECT_EQ(*got, body) << what;  // the whole body, whatever the header says
    EXPECT_EQ(chunks.lengths.size(), 4u) << what;
    for (auto t : chunks.totals) EXPECT_EQ(t, c.total) << what;
  }
  auto log = site.server.requests();
  ASSERT_FALSE(log.empty());
  // The version at the end is the current_version that update_at filled in, not the offered 9.0.0.
  EXPECT_EQ(log.back(), "/pkg.bin application/octet-stream corvane-updater/2.2.1");
}

TEST_F(Https, FailedStatusesAndTheSizeBound) {
  Chunks chunks;
  EXPECT_EQ(fetch(update_at("/missing"), chunks).error,
            "`Download request failed with status: 404 Not Found`");
  // 599 has no standard reason phrase, so the message falls back to a placeholder.
  site.patch_route("/odd", {{"status", 599}, {"body", "odd"}});
  EXPECT_EQ(fetch(update_at("/odd"), chunks).error,
            "`Download request failed with status: 599 <unknown status code>`");
  // The "odd" body belongs to an error answer and must not be reported as progress.
  EXPECT_TRUE(chunks.lengths.empty());

  site.patch_route("/big", {{"body", std::string(100, 'x')}});
  auto u = update_at("/big");
  // Ten bytes against a body of 100: the chunk that would pass the limit ends the download before
  // it is reported.
  u.settings.max_package_bytes = 10;
  EXPECT_EQ(fetch(u, chunks).error, "the update package is larger than the limit of 10 bytes");
  // A patch merges into the route, so the 100-byte body stays and just the announced length is
  // added.
  site.patch_route("/big", {{"headers", {{"Content-Length", "100"}}}});
  EXPECT_EQ(fetch(u, chunks).error, "the update package is larger than the limit of 10 bytes");
  EXPECT_TRUE(chunks.lengths.empty());
}

TEST_F(Https, StalledServerEndsTheDownload) {
  // Sends 1000 of the 5000 bytes and then goes silent for 120 s, so the connection stays open with
  // no data.
  site.patch_route(
      "/pkg.bin",
      {{"body", std::string(5000, 'x')}, {"stall_after", 1000}, {"stall_seconds", 120}});
  Chunks chunks;
  const auto start = std::chrono::steady_clock::now();
  auto got = fetch(update_at("/pkg.bin"), chunks);
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_FALSE(got);
  EXPECT_NE(got.error.find("too slow"), std::string::npos) << got.error;
  EXPECT_LT(took, std::chrono::seconds(60));  // well before the server would go on
}

// One byte every 0.9 s keeps above the low-speed limit for minutes; the
// whole transfer's limit ends the check and the download all the same.
TEST_F(Https, TricklingServerHitsTheWholeTransferLimit) {
  const nlohmann::ordered_json trickle = {{"pieces", 200}, {"gap_ms", 900}};
  site.serve_manifest(site.manifest_for("9.0.0", "sig"));
  site.patch_route("/updater.json", trickle);
  site.patch_route("/pkg.bin", {{"body", std::string(200, 'x')}});
  site.patch_route("/pkg.bin", trickle);
  auto s = site.settings();
  s.manifest_time_limit = std::chrono::seconds(2);
  // Separate limits apply to the manifest and the package, hence the two different messages below.
  s.package_time_limit = std::chrono::seconds(2);

  auto start = std::chrono::steady_clock::now();
  auto checked = check_with(s);
  EXPECT_FALSE(checked);
  EXPECT_EQ(checked.error, "the update manifest did not arrive within 2 s");
  // 60 s lies far above the 2 s limit and far below the roughly 180 s of the full trickle, so a
  // slow machine does not fail the test.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));

  auto u = update_at("/pkg.bin");
  // The download takes its limit from the Update, so the settings installed for the check would
  // not reach it.
  u.settings = s;
  Chunks chunks;
  start = std::chrono::steady_clock::now();
  auto got = fetch(u, chunks);
  EXPECT_FALSE(got);
  EXPECT_EQ(got.error, "the update package did not arrive within 2 s");
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));
  EXPECT_LT(chunks.lengths.size(), 200u);
}

TEST_F(Https, SilentServerHitsTheConnectTimeLimit) {
  // The kernel accepts the connection into the backlog; nobody ever answers.
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  // The port is still zero, so the kernel picks a free one; getsockname then reads it back for the
  // address below.
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  ASSERT_EQ(::listen(fd, 4), 0);
  ASSERT_EQ(::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len), 0);
  auto s = site.settings();
  s.connect_timeout = std::chrono::seconds(1);
  s.endpoints = {"https://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/updater.json"};
  // The socket stays open until the check returns, as closing it earlier would end the connection
  // before the timeout. TCP connects but the TLS handshake gets no answer, so the connect limit
  // has to cover the handshake too.
  auto got = check_with(s);
  ::close(fd);
  EXPECT_FALSE(got);
  EXPECT_NE(got.error.find("timeout"), std::string::npos) << got.error;
}

}  // namespace
}  // namespace corvane::platform::updater
