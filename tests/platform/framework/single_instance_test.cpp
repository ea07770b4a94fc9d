/*
 * Tests that one process holds a data folder and that a later start can reach it. The lock tests
 * claim folders from this process and from forked children. The socket tests play both sides: a
 * listener, real or bare, and a later start that asks it to show itself and receives shown, silent
 * or absent.
 */
#include "platform/framework/single_instance.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

namespace corvane::platform {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

struct SingleInstance : ::testing::Test {
  fs::path root;
  void SetUp() override {
    // The process id and test name keep runs apart, and leftovers from an earlier run with the
    // same name are removed first.
    root = fs::temp_directory_path() /
           ("corvane-instance-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    fs::create_directories(root / "data");
    fs::create_directories(root / "run");
  }
  void TearDown() override { fs::remove_all(root); }
};

// Whether a separate process could take the lock right now.
bool another_process_gets(const fs::path& dir) {
  pid_t pid = ::fork();
  // The child reports through its exit code: 0 for the lock taken, 1 for held elsewhere, 2 for an
  // error. It leaves with _exit so that it does not run the test program's own exit handlers.
  if (pid == 0) {
    auto got = claim_data_folder(dir);
    ::_exit(!got ? 2 : *got ? 0 : 1);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  // An error in the child fails the test here, so it is not mistaken for a held lock.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 2);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST_F(SingleInstance, TheFirstClaimHoldsTheFolderForThisProcess) {
  EXPECT_TRUE(another_process_gets(root / "data"));  // released when that process ended
  auto first = claim_data_folder(root / "data");
  ASSERT_TRUE(first) << first.error;
  EXPECT_TRUE(*first);
  EXPECT_FALSE(another_process_gets(root / "data"));
  // Finding the folder held is a successful call whose value is false; an error is a separate
  // outcome.
  auto again = claim_data_folder(root / "data");
  ASSERT_TRUE(again);
  EXPECT_FALSE(*again) << "a second claim, even from this process, finds the folder held";
  EXPECT_TRUE(fs::is_regular_file(root / "data" / "corvane.lock"));
  fs::create_directories(root / "other");
  EXPECT_TRUE(another_process_gets(root / "other")) << "another folder is free";
}

TEST_F(SingleInstance, ALockFileThatIsALinkIsRefused) {
  std::ofstream(root / "target") << "";
  fs::create_symlink(root / "target", root / "data" / "corvane.lock");
  auto got = claim_data_folder(root / "data");
  // A link gives an error, not merely "held by another".
  EXPECT_FALSE(got);
}

TEST_F(SingleInstance, ALaterStartAsksTheRunningOneToShowItself) {
  const fs::path socket = instance_socket(root / "run", root / "data");
  EXPECT_EQ(socket.parent_path(), root / "run");
  // The same two folders must give the same path, or a later start could not find the running one.
  EXPECT_EQ(socket, instance_socket(root / "run", root / "data"));
  EXPECT_NE(socket, instance_socket(root / "run", root / "elsewhere"));

  EXPECT_EQ(ask_running_instance_to_show(socket, 300ms), HandOver::absent) << "nobody listens yet";
  // An ordinary file left at the path must not stop the listener; the stat below shows that a
  // socket has taken its place.
  std::ofstream(socket) << "left by a program that ended";
  std::atomic<int> shown{0};
  ASSERT_TRUE(listen_for_later_starts(socket, [&] { ++shown; }));
  struct stat st {};
  ASSERT_EQ(::stat(socket.c_str(), &st), 0);
  EXPECT_TRUE(S_ISSOCK(st.st_mode));
  // Group and others get no permissions on the socket.
  EXPECT_EQ(st.st_mode & 0077, 0u);

  EXPECT_EQ(ask_running_instance_to_show(socket, 10s), HandOver::shown);
  EXPECT_EQ(ask_running_instance_to_show(socket, 10s), HandOver::shown);
  // Read straight after the calls return, so the callback must have run before `shown` is
  // answered.
  EXPECT_EQ(shown.load(), 2);
}

// A plain listening socket at `path` that answers nobody.
int bare_listener(const fs::path& path) {
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  // Copying one byte less than the field holds keeps the zeroed last byte as the terminator.
  std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  EXPECT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr), 0);
  EXPECT_EQ(::listen(fd, 4), 0);
  return fd;
}

TEST_F(SingleInstance, AnEndingHolderIsToldFromOneThatDoesNotAnswer) {
  const fs::path socket = instance_socket(root / "run", root / "data");
  // The kernel completes connections into the backlog even though nobody accepts them yet.
  int fd = bare_listener(socket);
  // Connected, but never read: the holder is alive and does not answer.
  EXPECT_EQ(ask_running_instance_to_show(socket, 300ms), HandOver::silent);
  // The connection ends unanswered, as when the holder is going down: the
  // later start is told at once, well before its deadline, to try again.
  std::thread closer([fd] {
    // Accepts and closes connections until accept4 fails, which the shutdown below brings about.
    for (int conn; (conn = ::accept4(fd, nullptr, nullptr, SOCK_CLOEXEC)) >= 0;) ::close(conn);
  });
  EXPECT_EQ(ask_running_instance_to_show(socket, 120s), HandOver::absent);
  ::shutdown(fd, SHUT_RDWR);
  // Join before closing, so the thread no longer uses the descriptor when its number becomes free.
  closer.join();
  ::close(fd);
}

}  // namespace
}  // namespace corvane::platform
