#pragma once
// Installs a fresh scripted clock and clipboard for each test.

#include <gtest/gtest.h>

#include "platform/clipboard.h"
#include "platform/clock.h"
#include "platform/fake/fake_clipboard.h"
#include "platform/fake/fake_clock.h"

namespace corvane::clipboard {

class FakeDesktop : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::set_clock(&clock_);
    platform::set_clipboard(&board_);
  }
  void TearDown() override {
    platform::set_clipboard(nullptr);
    platform::set_clock(nullptr);
  }

  platform::fake::FakeClock clock_;
  platform::fake::FakeClipboard board_;
};

}  // namespace corvane::clipboard
