/*
 * Saves a tiny payload through download_image into a temporary folder of the test's own and
 * inspects what is on disk afterwards. The fixture points the platform's folder lookup at that
 * root, so Downloads lies beneath it. The tests cover folder permissions, links already in place,
 * refused names and a save that cannot succeed.
 */
#include "clipboard/image_files.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/fake/fake_folders.h"
#include "platform/folders.h"

namespace corvane::clipboard {
namespace {

namespace fs = std::filesystem;
using ::testing::StartsWith;

constexpr char kHi[] = "data:image/png;base64,aGk=";  // "hi"

std::string file_text(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

class ImageFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep parallel runs apart. The remove_all below clears
    // anything an interrupted run left under the same name.
    root = fs::temp_directory_path() /
           ("corvane-image-files-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    fs::create_directories(root);
    folders.root = root;
    platform::set_folders(&folders);
  }
  void TearDown() override {
    // Unhooks the fake before the fixture, which owns it, is destroyed.
    platform::set_folders(nullptr);
    fs::remove_all(root);
  }
  fs::path downloads() const { return root / "Downloads"; }

  fs::path root;
  platform::fake::FakeFolders folders{{}};
};

TEST_F(ImageFilesTest, CreatesAMissingDownloadsFolderForTheUserOnly) {
  // SetUp creates only the root, so this call has to make Downloads itself.
  auto path = download_image(kHi, "clip.png");
  ASSERT_TRUE(path) << path.error;
  EXPECT_EQ(*path, (downloads() / "clip.png").string());
  EXPECT_EQ(file_text(downloads() / "clip.png"), "hi");
  struct stat st {};
  ASSERT_EQ(::stat(downloads().c_str(), &st), 0);
  // st_mode also carries the file type, so the mask keeps just the permission bits.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(ImageFilesTest, ALinkPlantedUnderTheNameIsReplacedNotWrittenThrough) {
  fs::create_directories(downloads());
  const fs::path victim = root / "victim.txt";
  std::ofstream(victim) << "keep me";
  fs::create_symlink(victim, downloads() / "clip.png");
  // This link's target does not exist. Writing through it would create nowhere.txt, which the
  // check at the end would find.
  fs::create_symlink(root / "nowhere.txt", downloads() / "dangling.png");

  for (const char* name : {"clip.png", "dangling.png"}) {
    auto path = download_image(kHi, name);
    ASSERT_TRUE(path) << name << ": " << path.error;
    // is_symlink looks at the entry itself and does not follow it, so a surviving link would be
    // noticed even with the right content behind it.
    EXPECT_FALSE(fs::is_symlink(downloads() / name)) << name;
    EXPECT_EQ(file_text(downloads() / name), "hi") << name;
  }
  EXPECT_EQ(file_text(victim), "keep me");
  EXPECT_FALSE(fs::exists(root / "nowhere.txt"));
  // Nothing but the two saved files is left behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(downloads()), fs::directory_iterator()), 2);
}

TEST_F(ImageFilesTest, NamesWithControlCharactersAreRefused) {
  // U+0085 is the two bytes C2 85, so a check for single bytes below 0x20 would miss it. The last
  // name needs its explicit length of 8, since the constructor would otherwise stop at the NUL and
  // pass just "nul".
  for (const std::string& name :
       {std::string("a\nb.png"), std::string("tab\t.png"), std::string("bell\a.png"),
        std::string("del\x7f.png"), std::string("c1\xc2\x85.png"), std::string("nul\0.png", 8)}) {
    auto path = download_image(kHi, name);
    EXPECT_FALSE(path) << name;
    EXPECT_THAT(path.error, StartsWith("Failed to create file: "));
  }
  // Downloads may or may not have been created by the refused calls, but it must hold nothing.
  EXPECT_FALSE(fs::exists(downloads()) && !fs::is_empty(downloads()));
  // Other non-ASCII letters stay allowed.
  EXPECT_TRUE(download_image(kHi, "Grüße_漢字.png"));
}

TEST_F(ImageFilesTest, AFailedSaveKeepsTheEarlierFileAndLeavesNoScraps) {
  // A directory sits under the wanted name and cannot be replaced by a file, so the save fails
  // although the name is valid. The count of 1 at the end shows that no temporary file stays
  // beside it.
  fs::create_directories(downloads() / "taken.png");
  auto taken = download_image(kHi, "taken.png");
  EXPECT_THAT(taken.error, StartsWith("Failed to create file: "));
  EXPECT_TRUE(fs::is_directory(downloads() / "taken.png"));
  EXPECT_EQ(std::distance(fs::directory_iterator(downloads()), fs::directory_iterator()), 1);
}

}  // namespace
}  // namespace corvane::clipboard
