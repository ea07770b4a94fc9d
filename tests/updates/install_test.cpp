/*
 * Runs the whole install against a local update site: take the offer from the slot or check for
 * one, download, verify the signature, replace the target file, announce it and restart. The
 * target begins as "old program", and restarts are merely counted, so each test can tell whether
 * anything was installed. A shared flag marks an install in progress; it is cleared on failure and
 * stays set on success. Failures after an offer was found end with a failure event and keep the
 * offer for another try.
 */
#include "base/event_names.h"
#include "update_fixture.h"
#include "updates/check_for_update.h"
#include "updates/install_app_update.h"
#include "updates/minisign.h"
#include "updates/query_commands.h"
#include "updates/support/scripted_clock.h"

namespace corvane::updates {
namespace {

using testing::read_file;

class InstallAppUpdate : public UpdateService {
 protected:
  void SetUp() override {
    UpdateService::SetUp();
    package = testing::native_executable_bytes();
  }
  // Looks at each trace an install leaves: the target's content, the flag, the installed event and
  // the restart count. The text names the case when a check inside a loop fails.
  void expect_nothing_installed(const std::string& what) {
    EXPECT_EQ(read_file(site.target), "old program") << what;
    EXPECT_FALSE(update_installing) << what;
    EXPECT_TRUE(app.events_named(events::kUpdateInstalled).empty()) << what;
    EXPECT_EQ(app.restarts(), 0) << what;
  }
  // The last event tells the pages following the download that it failed.
  void expect_failure_announced(const std::string& error, const std::string& what) {
    ASSERT_FALSE(app.events().empty()) << what;
    EXPECT_EQ(app.events().back().name, events::kUpdateFailed) << what;
    EXPECT_EQ(app.events().back().payload, (nlohmann::ordered_json{{"error", error}})) << what;
  }
  testing::ScriptedClock clock;  // sleeps take no time and are recorded
  std::string package;
};

TEST_F(InstallAppUpdate, EmptySlotChecksDownloadsVerifiesInstallsAndRestarts) {
  site.publish("9.0.0", package);
  // The empty header list removes the announced length, so the total is null in each progress
  // event. The gaps keep the three pieces apart, giving three events.
  site.patch_route("/pkg.bin",
                   {{"headers", nlohmann::ordered_json::array()}, {"pieces", 3}, {"gap_ms", 150}});

  auto st = install_app_update(app);
  ASSERT_TRUE(st) << st.error;

  auto names = event_names();
  ASSERT_GE(names.size(), 3u);
  EXPECT_EQ(names.front(), events::kUpdateAvailable);
  EXPECT_EQ(names.back(), events::kUpdateInstalled);
  EXPECT_EQ(app.events().back().payload, nullptr);
  auto progress = app.events_named(events::kUpdateProgress);
  ASSERT_EQ(progress.size(), 3u);  // one per piece the server sent
  std::uint64_t last = 0;
  for (auto& e : progress) {
    // downloaded is a running sum, not the size of the piece: it rises with each event and ends at
    // the package size.
    EXPECT_GT(e.payload["downloaded"].get<std::uint64_t>(), last);
    last = e.payload["downloaded"].get<std::uint64_t>();
    EXPECT_EQ(e.payload["total"], nullptr);  // no Content-Length announced
  }
  EXPECT_EQ(last, package.size());
  EXPECT_EQ(read_file(site.target), package);
  // One recorded sleep, the restart delay, shows that nothing else in the install waits on the
  // clock.
  EXPECT_EQ(clock.sleeps(), std::vector<std::chrono::milliseconds>{kRestartDelay});
  EXPECT_EQ(app.restarts(), 1);
  EXPECT_TRUE(update_installing);  // the process is restarting
}

TEST_F(InstallAppUpdate, RefusesASecondInstallAndAnUpToDateProgram) {
  // Stands for an install already running. The refused call must leave the flag set, because it
  // belongs to that other install, and must not contact the server.
  update_installing = true;
  EXPECT_EQ(install_app_update(app).error, "An update is already being installed.");
  EXPECT_TRUE(update_installing);
  EXPECT_EQ(requests_for("/updater.json"), 0);

  update_installing = false;
  auto m = site.manifest_for("2.2.1", "sig");
  site.serve_manifest(m);
  EXPECT_EQ(install_app_update(app).error, "Corvane is already up to date.");
  // Being up to date is returned as an error but announces nothing, unlike a failed download.
  EXPECT_TRUE(app.events().empty());
  expect_nothing_installed("up to date");
  EXPECT_EQ(install_app_update(app).error, "Corvane is already up to date.");  // flag was clear
}

TEST_F(InstallAppUpdate, BadSignaturesInstallNothing) {
  // A valid signature over the real package; most cases below start from it and spoil one thing.
  const std::string good = site.publish("9.0.0", package);
  const auto other = testing::make_minisign_key(site.tmp.path, "other");
  testing::write_file(site.tmp.path / "other-pkg", package);
  // Signs the same bytes, so the key is what fails here, not the content.
  const std::string by_other = testing::minisign_sign(other, site.tmp.path / "other-pkg");
  // Lines are counted from zero: 1 holds the signature itself and 2 the trusted comment.
  auto edit_line = [&](int n, const std::function<void(std::string&)>& edit) {
    return testing::edit_signature_line(good, n, edit);
  };
  std::string flipped = package;
  // Changes a single bit and keeps the length, so the signature has to catch it.
  flipped[100] ^= 0x40;
  testing::write_file(site.tmp.path / "flipped", flipped);

  struct Case {
    const char* what;
    std::string signature;
    // Empty means that the published package is served unchanged.
    std::string body_file;
    std::string error;
  } cases[] = {
      {"another key", by_other, "",
       "The signature was created with a different key than the one provided"},
      {"flipped byte", good, (site.tmp.path / "flipped").string(),
       "The signature verification failed"},
      {"edited trusted comment", edit_line(2, [](std::string& l) { l += " (edited)"; }), "",
       "The signature verification failed"},
      {"unknown algorithm",
       edit_line(1,
                 [](std::string& l) {
                   // The decoded line begins with a two-byte algorithm name; changing its second
                   // byte makes it unknown while the line remains valid Base64.
                   std::string raw = *platform::updater::decode_base64_text(l);
                   raw[1] = 'Q';
                   l = testing::base64(raw);
                 }),
       "", "This signature algorithm is not supported by this implementation"},
      {"broken Base64", "%%" + good, "", "Invalid Base64 character at offset 0"},
  };
  for (const auto& c : cases) {
    // Without this, the offer kept from the previous case would be used, with that case's
    // signature instead of the one under test.
    replace_pending_update(std::nullopt);
    site.serve_manifest(site.manifest_for("9.0.0", c.signature));
    site.patch_route(
        "/pkg.bin",
        {{"body_file", c.body_file.empty() ? (site.tmp.path / "pkg.bin").string() : c.body_file}});
    EXPECT_EQ(install_app_update(app).error, c.error) << c.what;
    expect_nothing_installed(c.what);
    expect_failure_announced(c.error, c.what);
    EXPECT_TRUE(get_available_update()) << c.what << ": the offer stays";
  }
}

TEST_F(InstallAppUpdate, FailedDownloadKeepsTheOfferForTheNextCall) {
  auto m = site.manifest_for("9.0.0", "sig");
  // This is the entry chosen on this platform, so redirecting it alone is enough to make the
  // download fail.
  m["platforms"]["linux-x86_64-bin"]["url"] = site.server.url("/missing.bin");
  site.serve_manifest(m);
  const std::string text = "`Download request failed with status: 404 Not Found`";
  EXPECT_EQ(install_app_update(app).error, text);
  expect_nothing_installed("404");
  expect_failure_announced(text, "404");
  // The same error again shows that the first failure cleared the flag; otherwise this call would
  // be refused as a second install.
  EXPECT_EQ(install_app_update(app).error, text);
  EXPECT_EQ(requests_for("/updater.json"), 1);  // the second call used the slot
  EXPECT_EQ(requests_for("/missing.bin"), 2);
  EXPECT_EQ(get_available_update(), (UpdateInfo{"9.0.0", "2.2.1", "Release 9.0.0"}));
}

TEST_F(InstallAppUpdate, StalledServerEndsTheInstallWithTheFlagCleared) {
  site.publish("9.0.0", package);
  // 4096 bytes arrive and then nothing for 120 s, so the failure falls in the middle of the
  // download.
  site.patch_route("/pkg.bin", {{"stall_after", 4096}, {"stall_seconds", 120}});
  auto st = install_app_update(app);
  EXPECT_NE(st.error.find("too slow"), std::string::npos) << st.error;
  expect_nothing_installed("stalled");
  expect_failure_announced(st.error, "stalled");
  // Progress was announced before the stall, so pages had begun to follow this download and need
  // the failure event to stop.
  EXPECT_FALSE(app.events_named(events::kUpdateProgress).empty());
}

}  // namespace
}  // namespace corvane::updates
