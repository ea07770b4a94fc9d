#pragma once
// A desktop of fakes for the window, shortcut and paste-queue code: scripted
// clock, app, windows, monitors, hotkeys, keys and clipboard, a real store
// in a temporary folder, and helper threads collected instead of started.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "database/db_handle.h"
#include "platform/fake/fake_app.h"
#include "platform/fake/fake_clipboard.h"
#include "platform/fake/fake_clock.h"
#include "platform/fake/fake_hotkeys.h"
#include "platform/fake/fake_keys.h"
#include "platform/fake/fake_monitors.h"
#include "platform/fake/fake_window.h"

namespace corvane::windows::testing {

class WindowsTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Runs the helper threads started so far (each sleeps on the scripted
  // clock), then the UI work they posted.
  void run_threads();
  // Stores a setting on the real store.
  void set_setting(const std::string& key, const std::string& value);
  std::vector<std::string> event_names();
  std::shared_ptr<platform::fake::FakeWindow> add_window(const std::string& label);

  platform::fake::FakeClock clock;
  platform::fake::FakeApp app;
  platform::fake::FakeMonitors monitors;
  platform::fake::FakeHotkeys hotkeys;
  platform::fake::FakeKeys keys;
  platform::fake::FakeClipboard board;
  std::vector<std::function<void()>> threads;
  std::filesystem::path dir;
  database::DbHandle db;
};

}  // namespace corvane::windows::testing
