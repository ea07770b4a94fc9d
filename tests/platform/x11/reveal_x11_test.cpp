/*
 * Checks both ways of showing a file to the user: a call to the file manager's D-Bus service, and
 * opening the containing folder when that service is absent. The first test stands up the service
 * itself and reads the recorded call; the second registers a script as the folder handler and
 * reads what the script wrote.
 */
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
  // Slashes stay, a space becomes %20, and ä, two bytes in UTF-8, becomes %C3%A4.
  EXPECT_EQ(manager.calls()[0].params, "(['file:///tmp/some%20folder/bild%20%C3%A4.png'], '')");
}

// Without the service the folder opens with its default application: here a
// script that records what it was given, never through a shell command line.
TEST(Reveal, OpensTheContainingFolderWithoutTheService) {
  const std::string dir = session_dir();
  const std::string record = dir + "/opened.txt";
  const std::string script = dir + "/open-folder.sh";
  // The temporary stream closes at the end of the statement, so the script is complete before it
  // is run. Its printf adds no newline, which lets the record be compared exactly.
  std::ofstream(script) << "#!/bin/sh\nprintf '%s' \"$1\" > '" << record << "'\n";
  std::filesystem::permissions(script, std::filesystem::perms::owner_all);
  std::filesystem::create_directories(dir + "/data/applications");
  std::ofstream(dir + "/data/applications/test-folder-opener.desktop")
      << "[Desktop Entry]\nType=Application\nName=Folder opener\nExec=" << script
      << " %u\nMimeType=inode/directory;\n";
  std::ofstream(dir + "/config/mimeapps.list")
      << "[Default Applications]\ninode/directory=test-folder-opener.desktop\n";
  // A shell would split this name at the semicolon, and the record would then no longer hold the
  // whole path.
  std::filesystem::create_directories(dir + "/home/Downloads; rm -rf x");
  const std::string file = dir + "/home/Downloads; rm -rf x/clip.png";
  ASSERT_TRUE(reveal().reveal_file(file));
  ASSERT_TRUE(pump_until([&] { return std::filesystem::exists(record); }, 10s));
  // The script's redirection creates the record before printf fills it, so the file can exist
  // while still empty.
  pump_for(200ms);
  std::ifstream in(record);
  std::string opened((std::istreambuf_iterator<char>(in)), {});
  // A handler that takes paths gets the folder's path for its URI.
  EXPECT_EQ(opened, dir + "/home/Downloads; rm -rf x");
  EXPECT_TRUE(std::filesystem::exists(dir + "/home/Downloads; rm -rf x"));
}

}  // namespace
}  // namespace corvane::testing
