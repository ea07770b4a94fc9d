/*
 * Checks the module that the executable carries for the web process and how it is written to disk.
 * write_web_process_extension takes a parent folder and the module's bytes, and returns the folder
 * that holds the file, or nullopt when it refuses. The tests call it under a temporary root with
 * short stand-alone strings and then inspect names, contents, permissions and inodes.
 */
#include "platform/gtk/web_process_extension.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>

namespace corvane::platform::gtk {
namespace {

namespace fs = std::filesystem;

struct TempRoot {
  fs::path dir;
  TempRoot() {
    // mkdtemp overwrites the six X characters in place, so it needs a writable string.
    std::string t = (fs::temp_directory_path() / "extension-XXXXXX").string();
    dir = mkdtemp(t.data());
  }
  ~TempRoot() { fs::remove_all(dir); }
};

std::string read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(WebProcessExtension, TheExecutableCarriesTheModule) {
  std::string_view m = web_process_extension_module();
  ASSERT_GT(m.size(), 1000u);
  // The literal is split because E is a hex digit and would otherwise be read as part of the \x7f
  // escape.
  EXPECT_EQ(m.substr(0, 4),
            "\x7f"
            "ELF");
}

TEST(WebProcessExtension, IsWrittenIntoAPrivateFolderNamedForItsBytes) {
  TempRoot root;
  auto a = write_web_process_extension(root.dir / "app", "module one");
  auto b = write_web_process_extension(root.dir / "app", "module two");
  ASSERT_TRUE(a && b);
  EXPECT_NE(*a, *b);  // two versions side by side keep their own copies
  EXPECT_EQ(read(*a / "libcorvane-web-process.so"), "module one");
  EXPECT_EQ(read(*b / "libcorvane-web-process.so"), "module two");
  struct stat st {};
  ASSERT_EQ(stat(a->c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  // Only the module is there: the web process loads every module it finds.
  EXPECT_EQ(std::distance(fs::directory_iterator(*a), fs::directory_iterator()), 1);
}

TEST(WebProcessExtension, AChangedCopyIsWrittenAgainAndAnIdenticalOneLeftAlone) {
  TempRoot root;
  auto dir = write_web_process_extension(root.dir, "module");
  ASSERT_TRUE(dir);
  fs::path file = *dir / "libcorvane-web-process.so";
  struct stat before {};
  ASSERT_EQ(stat(file.c_str(), &before), 0);
  ASSERT_EQ(write_web_process_extension(root.dir, "module"), dir);
  struct stat same {};
  ASSERT_EQ(stat(file.c_str(), &same), 0);
  // An unchanged inode shows that no new file replaced the identical one.
  EXPECT_EQ(same.st_ino, before.st_ino);

  // The temporary stream closes at the end of this statement, so the damaged content is on file
  // before the next call looks at it.
  std::ofstream(file, std::ios::trunc) << "cut short";
  ASSERT_EQ(write_web_process_extension(root.dir, "module"), dir);
  EXPECT_EQ(read(file), "module");
}

TEST(WebProcessExtension, ALinkInPlaceOfTheFolderIsNotFollowed) {
  TempRoot root;
  // The folder's name follows from the bytes and not from the parent, so a write under "probe"
  // reveals the name at which to plant the link.
  auto dir = write_web_process_extension(root.dir / "probe", "module");
  ASSERT_TRUE(dir);
  fs::path name = dir->filename();
  fs::create_directory(root.dir / "elsewhere");
  fs::create_directory_symlink(root.dir / "elsewhere", root.dir / name);
  EXPECT_EQ(write_web_process_extension(root.dir, "module"), std::nullopt);
  EXPECT_TRUE(fs::is_empty(root.dir / "elsewhere"));
}

}  // namespace
}  // namespace corvane::platform::gtk
