#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "dbus_service.h"
#include "platform/reveal.h"
#include "x_session.h"

namespace corvane::testing {
namespace {

using platform::reveal;

TEST(Reveal, AsksTheFileManagerServiceToShowTheFile) {
  DbusService manager("org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
                      R"(<interface name="org.freedesktop.FileManager1">
                           <method name="ShowItems"><arg type="as" direction="in"/>
                             <arg type="s" direction="in"/></method></interface>)");
  ASSERT_TRUE(reveal().reveal_file("/tmp/some folder/bild ä.png"));
  ASSERT_TRUE(pump_until([&] { return !manager.calls().empty(); }));
  EXPECT_EQ(manager.calls()[0].method, "ShowItems");
  EXPECT_EQ(manager.calls()[0].params, "(['file:///tmp/some%20folder/bild%20%C3%A4.png'], '')");
}

// Without the service the folder opens with its default application: here a
// script that records what it was given, never through a shell command line.
// The same script is the default application of text files, which must never
// be started for a path whose "folder" is a file.
struct RecordingOpener {
  std::string record = session_dir() + "/opened.txt";
  RecordingOpener() {
    const std::string dir = session_dir();
    const std::string script = dir + "/open-folder.sh";
    std::ofstream(script) << "#!/bin/sh\nprintf '%s' \"$1\" > '" << record << "'\n";
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    std::filesystem::create_directories(dir + "/data/applications");
    std::ofstream(dir + "/data/applications/test-folder-opener.desktop")
        << "[Desktop Entry]\nType=Application\nName=Folder opener\nExec=" << script
        << " %u\nMimeType=inode/directory;text/plain;\n";
    std::ofstream(dir + "/config/mimeapps.list")
        << "[Default Applications]\ninode/directory=test-folder-opener.desktop\n"
        << "text/plain=test-folder-opener.desktop\n";
    std::filesystem::remove(record);
  }
  std::string opened() const {
    std::ifstream in(record);
    return std::string((std::istreambuf_iterator<char>(in)), {});
  }
};

TEST(Reveal, OpensTheContainingFolderWithoutTheService) {
  RecordingOpener opener;
  const std::string dir = session_dir();
  std::filesystem::create_directories(dir + "/home/Downloads; rm -rf x");
  const std::string file = dir + "/home/Downloads; rm -rf x/clip.png";
  ASSERT_TRUE(reveal().reveal_file(file));
  ASSERT_TRUE(pump_until([&] { return std::filesystem::exists(opener.record); }, 10s));
  pump_for(200ms);
  // A handler that takes paths gets the folder's path for its URI.
  EXPECT_EQ(opener.opened(), dir + "/home/Downloads; rm -rf x");
  EXPECT_TRUE(std::filesystem::exists(dir + "/home/Downloads; rm -rf x"));
}

TEST(Reveal, WithoutTheServiceOpensNothingButAnExistingFolder) {
  RecordingOpener opener;
  const std::string dir = session_dir();
  std::ofstream(dir + "/afile.txt") << "not a folder";
  for (const std::string& path :
       {dir + "/afile.txt/child", dir + "/missing-folder/clip.png", std::string("/")}) {
    SCOPED_TRACE(path);
    auto answer = reveal().reveal_file(path);
    EXPECT_FALSE(answer);
  }
  pump_for(500ms);
  EXPECT_FALSE(std::filesystem::exists(opener.record)) << opener.opened();
}

}  // namespace
}  // namespace corvane::testing
