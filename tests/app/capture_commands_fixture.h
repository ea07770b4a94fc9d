#pragma once
// The command surface over the watcher's fakes (scripted clock and clipboard,
// recording app, a real store file, fresh watcher memory) plus folders and
// reveal, with the store registered as the managed state.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "clipboard/watcher_fixture.h"
#include "platform/fake/fake_folders.h"
#include "platform/fake/fake_reveal.h"

namespace corvane::app::testing {

// What a call was answered with; `handled` is false for a name the
// dispatcher did not take.
struct Answer {
  bool handled = false;
  bool answered = false;
  bool ok = false;
  nlohmann::json value;
};

class CaptureCommandsTest : public clipboard::WatcherTest {
 protected:
  CaptureCommandsTest();
  void SetUp() override;
  void TearDown() override;

  Answer call(const std::string& name, nlohmann::json args = nlohmann::json::object());
  // The rejection text of a call that must reject.
  std::string rejection(const std::string& name, nlohmann::json args = nlohmann::json::object());

  std::int64_t insert_clip(const std::string& content, const std::string& category = "text");
  // Runs one statement on the store; fails the test on an error.
  void exec(const std::string& sql);
  std::optional<std::string> query_text(const std::string& sql);
  std::int64_t clip_count();
  std::size_t events(const std::string& name);
  // Waits (bounded, real time) for the write-back's timer thread to clear
  // the self-write flag, so it never outlives the test's fakes.
  void await_self_write_cleared();

  platform::fake::FakeReveal reveal;
  std::filesystem::path root;
  platform::fake::FakeFolders folders;
};

}  // namespace corvane::app::testing
