/*
 * Checks what make_builder() assembles without starting an application: the plugin list and the
 * hooks carried over from a Hooks value. Counters captured by reference show that calling a
 * builder member reaches the hook that was passed in.
 */
#include "app/run.h"

#include <gtest/gtest.h>

namespace corvane::app {
namespace {

// The name list is compared as a vector, so a changed registration order fails as well as a
// missing plugin.
TEST(Run, PluginsInRegistrationOrderAndTheHooks) {
  int setups = 0, early_starts = 0;
  Hooks hooks{[&] {
                ++setups;
                return ok_status();
              },
              [](platform::Window&, platform::WindowEvent& e) { e.prevent_close(); },
              [](platform::CommandCall&) { return false; },
              {},
              [&] { ++early_starts; }};
  platform::AppBuilder b = make_builder(hooks);
  std::vector<std::string> names;
  for (auto& p : b.plugins) names.push_back(p.name);
  EXPECT_EQ(names, (std::vector<std::string>{"opener", "global-shortcut", "updater", "process"}));
  // Only the opener brings a page script: its link-click handler.
  EXPECT_NE(b.plugins[0].page_script.find("click"), std::string::npos);
  for (size_t i = 1; i < b.plugins.size(); ++i) EXPECT_TRUE(b.plugins[i].page_script.empty());
  ASSERT_TRUE(b.setup);
  EXPECT_TRUE(b.setup());
  // Exactly one also means that make_builder() did not run the hook itself.
  EXPECT_EQ(setups, 1);
  ASSERT_TRUE(b.early_start);
  b.early_start();
  EXPECT_EQ(early_starts, 1);
  ASSERT_EQ(b.window_event_handlers.size(), 1u);
  EXPECT_TRUE(b.command_handler);
}

}  // namespace
}  // namespace corvane::app
