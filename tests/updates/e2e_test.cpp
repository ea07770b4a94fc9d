#include <gtest/gtest.h>

#include <sstream>

#include "updates/support/update_site.h"

namespace corvane::updates {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> lines_of(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

// The running program is replaced by a signed new build, shipped as the bare
// executable or inside a ZIP, and restarts into it.
TEST(UpdateEndToEnd, ProgramReplacesItselfAndRestartsAsTheNewVersion) {
  for (const bool zipped : {false, true}) {
    const std::string what = zipped ? "zip" : "executable";
    testing::UpdateSite site;
    const fs::path program = site.tmp.path / "installed" / "corvane-e2e";
    fs::create_directories(program.parent_path());
    fs::copy_file(CORVANE_E2E_OLD, program);
    fs::permissions(program, fs::perms(0755));
    const std::string new_build = testing::read_file(CORVANE_E2E_NEW);
    std::string package = new_build;
    if (zipped) {
      const fs::path zip = site.tmp.path / "release.zip";
      ASSERT_EQ(testing::run_program({"zip", "-j", "-q", zip.string(), CORVANE_E2E_NEW}), 0);
      package = testing::read_file(zip);
    }
    site.publish("9.9.9", package);
    const fs::path report = site.tmp.path / "report.txt";

    const int rc = testing::run_program(
        {program.string(), "--endpoint", site.server.url("/updater.json"), "--ca",
         site.pki.ca.string(), "--pubkey", site.key.pubkey_b64, "--report", report.string()});
    const auto lines = lines_of(testing::read_file(report));
    EXPECT_EQ(rc, 0) << what << ": " << testing::read_file(report);
    ASSERT_GE(lines.size(), 6u) << what;
    EXPECT_TRUE(lines.front().starts_with("event app-update-available {")) << lines.front();
    EXPECT_TRUE(lines[1].starts_with("event app-update-progress {")) << lines[1];
    EXPECT_EQ(lines[lines.size() - 4], "event app-update-installed null") << what;
    // The new build answers, under the installed name, and the old one's
    // helper process ended before the restart (not left as a zombie).
    EXPECT_EQ(lines[lines.size() - 3], "version 9.9.9") << what;
    EXPECT_EQ(lines[lines.size() - 2], "name corvane-e2e") << what;
    EXPECT_EQ(lines.back(), "helper gone") << what;
    EXPECT_EQ(testing::read_file(program), new_build) << what;
    for (auto& e : fs::directory_iterator(program.parent_path()))
      EXPECT_EQ(e.path(), program) << "left behind: " << e.path();
  }
}

}  // namespace
}  // namespace corvane::updates
