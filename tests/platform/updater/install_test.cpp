/*
 * Runs install_package against a real file in a temporary folder, with packages that are either a
 * bare executable or a ZIP. The fixture puts an "old program" at the target and reads /bin/true as
 * the new one. Successful installs must leave exactly the new bytes there; refusals must give the
 * exact error text and leave the old bytes. make_zip builds the archives through Python, so
 * python3 has to be available.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <nlohmann/json.hpp>

#include "platform/updater/install_linux.h"
#include "updates/support/files.h"

namespace corvane::platform::updater {
namespace {

namespace fs = std::filesystem;
using testing::read_file;
using testing::write_file;

// Writes a ZIP with python's zipfile, which stores any name and Unix mode.
// Each entry is (name, data, unix mode).
std::string make_zip(const fs::path& dir, const nlohmann::ordered_json& entries) {
  // Contents travel as hex, since JSON strings hold text and an executable is arbitrary bytes.
  write_file(dir / "entries.json", entries.dump());
  // The upper 16 bits of external_attr carry the Unix mode and create_system 3 marks the entry as
  // made on Unix; that is how a mode such as 0120777 makes an entry a symbolic link.
  const std::string script =
      "import json,sys,zipfile\n"
      "z=zipfile.ZipFile(sys.argv[2],'w')\n"
      "for name,data,mode in json.load(open(sys.argv[1])):\n"
      "  i=zipfile.ZipInfo(name); i.external_attr=mode<<16; i.create_system=3\n"
      "  z.writestr(i, bytes.fromhex(data))\n"
      "z.close()\n";
  write_file(dir / "mkzip.py", script);
  EXPECT_EQ(testing::run_program({"python3", (dir / "mkzip.py").string(),
                                  (dir / "entries.json").string(), (dir / "pkg.zip").string()}),
            0);
  return read_file(dir / "pkg.zip");
}

std::string hex(const std::string& s) {
  static const char* d = "0123456789abcdef";
  std::string out;
  // Taking each byte as unsigned keeps the index in range for bytes above 127: 0xAF gives 10 and
  // 15, so "af".
  for (unsigned char c : s) out += {d[c >> 4], d[c & 15]};
  return out;
}

class InstallStep : public ::testing::Test {
 protected:
  void SetUp() override {
    target = tmp.path / "bin" / "corvane";
    fs::create_directories(target.parent_path());
    write_file(target, "old program");
    fs::permissions(target, fs::perms(0755));
    exe = read_file("/bin/true");
  }
  // Only the target is ever in its folder; no temporary file stays behind.
  void expect_folder_clean() {
    for (auto& e : fs::directory_iterator(target.parent_path()))
      EXPECT_EQ(e.path(), target) << "left behind: " << e.path();
  }
  testing::TempDir tmp;
  fs::path target;
  std::string exe;
};

TEST_F(InstallStep, ExecutableReplacesTheTargetInOneRename) {
  struct stat before {};
  // The inode number is noted first because it tells a rename from a rewrite in place, which would
  // keep the same number.
  ASSERT_EQ(::stat(target.c_str(), &before), 0);
  ASSERT_TRUE(install_package(exe, target, 1 << 30));
  struct stat after {};
  ASSERT_EQ(::stat(target.c_str(), &after), 0);
  EXPECT_NE(before.st_ino, after.st_ino);  // a new file took the name
  EXPECT_EQ(read_file(target), exe);
  EXPECT_EQ(after.st_mode & 0777, 0755u);
  expect_folder_clean();
}

TEST_F(InstallStep, ZipHoldingAnExecutable) {
  // The executable comes last, after a text file and a folder, so the installer has to look past
  // entries that are not programs.
  auto zip = make_zip(tmp.path, {{"README.txt", hex("read me"), 0100644},
                                 {"corvane-9/", "", 040755},
                                 {"corvane-9/corvane", hex(exe), 0100755}});
  auto st = install_package(zip, target, 1 << 30);
  ASSERT_TRUE(st) << st.error;
  EXPECT_EQ(read_file(target), exe);
  expect_folder_clean();
}

TEST_F(InstallStep, RefusalsLeaveTheTargetAlone) {
  // The make_zip calls overwrite the same pkg.zip, which works because each one returns the bytes
  // it read back.
  struct Case {
    const char* what;
    std::string package;
    std::string error;
  } cases[] = {
      {"unknown bytes", "#!/bin/sh\necho hi\n", "invalid updater binary format"},
      {"empty package", "", "invalid updater binary format"},
      {"zip without an executable", make_zip(tmp.path, {{"notes.txt", hex("hi"), 0100644}}),
       "binary for the current target not found in the archive"},
      {"parent reference", make_zip(tmp.path, {{"../escaped", hex(exe), 0100755}}),
       "the update archive holds an unsafe name: ../escaped"},
      {"nested parent reference", make_zip(tmp.path, {{"a/../../escaped", hex(exe), 0100755}}),
       "the update archive holds an unsafe name: a/../../escaped"},
      {"absolute name", make_zip(tmp.path, {{"/tmp/escaped", hex(exe), 0100755}}),
       "the update archive holds an unsafe name: /tmp/escaped"},
      {"link", make_zip(tmp.path, {{"corvane", hex("/bin/sh"), 0120777}}),
       "the update archive holds a link or special file: corvane"},
      {"unpacks past the bound", make_zip(tmp.path, {{"corvane", hex(exe), 0100755}}),
       "the update archive unpacks to more than the size limit"},
  };
  for (const auto& c : cases) {
    // A bound of 100 bytes is smaller than the executable, so only that case runs into the limit;
    // the others get 1 << 30. The std::string makes this a comparison of text and not of pointers.
    const std::uint64_t bound = std::string(c.what) == "unpacks past the bound" ? 100 : 1 << 30;
    EXPECT_EQ(install_package(c.package, target, bound).error, c.error) << c.what;
    EXPECT_EQ(read_file(target), "old program") << c.what;
  }
  // "../escaped" unpacked in the target's bin folder would land here, one level up, as would
  // "a/../../escaped".
  EXPECT_FALSE(fs::exists(tmp.path / "escaped"));
  EXPECT_FALSE(fs::exists("/tmp/escaped"));
  expect_folder_clean();
}

TEST_F(InstallStep, UnwritableFolderGivesTheSystemText) {
  // Root passes the permission check, so the refusal expected below would not come.
  if (::geteuid() == 0) GTEST_SKIP() << "root writes anywhere";
  // Without write permission on the folder, no file can be created or renamed in it, whatever the
  // mode of the target itself.
  fs::permissions(target.parent_path(), fs::perms(0555));
  EXPECT_EQ(install_package(exe, target, 1 << 30).error, "Permission denied");
  // Write permission comes back so that the folder's contents can be deleted afterwards.
  fs::permissions(target.parent_path(), fs::perms(0755));
  EXPECT_EQ(read_file(target), "old program");
}

}  // namespace
}  // namespace corvane::platform::updater
