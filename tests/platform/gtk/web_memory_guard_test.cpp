#include <gtest/gtest.h>

#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

#include "platform/gtk/web_memory_guard.h"

namespace corvane::platform::gtk {
namespace {

TEST(WebMemoryGuard, ReadsAProcesssPrivateMemory) {
  std::vector<char> touched(64 << 20, 1);  // 64 MiB of this process's own pages
  auto bytes = private_resident_bytes(getpid());
  ASSERT_TRUE(bytes);
  EXPECT_GT(*bytes, std::uint64_t{64} << 20);
  EXPECT_EQ(touched[12345], 1);
  EXPECT_FALSE(private_resident_bytes(-1));
}

// A child and its child, named like the web process, are found below this
// process; neither is found under another name.
TEST(WebMemoryGuard, FindsProcessesBelowThisOneByName) {
  int ready[2], hold[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(hold), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(ready[0]);
    close(hold[1]);
    const bool grandchild = fork() == 0;
    prctl(PR_SET_NAME, grandchild ? "GuardTestInner" : "GuardTestOuter");
    char c = 'x';
    if (write(ready[1], &c, 1) != 1) _exit(1);
    // Until the test closes its end of `hold`.
    while (read(hold[0], &c, 1) > 0) {
    }
    if (!grandchild) wait(nullptr);
    _exit(0);
  }
  close(ready[1]);
  close(hold[0]);
  char c;
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  const auto outer = descendants_named(getpid(), "GuardTestOuter");
  const auto inner = descendants_named(getpid(), "GuardTestInner");
  EXPECT_EQ(outer, std::vector<pid_t>{child});
  ASSERT_EQ(inner.size(), 1u);
  EXPECT_NE(inner[0], child);
  EXPECT_TRUE(descendants_named(getpid(), "GuardTestNobody").empty());
  close(hold[1]);
  close(ready[0]);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

}  // namespace
}  // namespace corvane::platform::gtk
