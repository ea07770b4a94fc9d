// Hops onto the main thread: a call that the main loop did not start in time
// never runs later, out of order with what its caller did next.

#include "platform/gtk/main_thread.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace corvane::platform::gtk {
namespace {

using namespace std::chrono_literals;

// This thread owns the main context, as the UI thread does while its loop
// runs; it is busy until it iterates.
class MainThread : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(g_main_context_acquire(nullptr)); }
  void TearDown() override {
    drain();
    g_main_context_release(nullptr);
  }
  static void drain() {
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
  }
};

TEST_F(MainThread, ACallNotStartedInTimeAnswersFalseAndNeverRuns) {
  std::atomic<bool> ran = false;
  bool answered = true;
  std::thread caller([&] { answered = run_on_main([&] { ran = true; }, 20ms); });
  caller.join();
  EXPECT_FALSE(answered);
  drain();
  EXPECT_FALSE(ran.load());
}

TEST_F(MainThread, ACallRunByTheLoopAnswersTrueOnceItHasRun) {
  std::atomic<bool> ran = false;
  std::atomic<bool> answered = false;
  std::thread caller([&] { answered = run_on_main([&] { ran = true; }, 60s); });
  while (!ran.load()) g_main_context_iteration(nullptr, TRUE);
  caller.join();
  EXPECT_TRUE(answered.load());
}

TEST_F(MainThread, OnTheMainThreadTheCallRunsAtOnce) {
  bool ran = false;
  EXPECT_TRUE(run_on_main([&] { ran = true; }, 0ms));
  EXPECT_TRUE(ran);
}

}  // namespace
}  // namespace corvane::platform::gtk
