#include <gtest/gtest.h>

#include <cstdint>

#include "platform/gtk/web_memory_guard.h"
#include "platform/gtk/webview_gtk.h"

namespace corvane::platform::gtk {
namespace {

TEST(MemoryPressure, WebProcessesMeasureLessOftenAgainstTheLimitTheGuardHolds) {
  WebKitMemoryPressureSettings* s = new_memory_pressure_settings();
  WebKitMemoryPressureSettings* defaults = webkit_memory_pressure_settings_new();
  EXPECT_DOUBLE_EQ(webkit_memory_pressure_settings_get_poll_interval(s), kMemoryPollSeconds);
  EXPECT_GT(webkit_memory_pressure_settings_get_poll_interval(s),
            webkit_memory_pressure_settings_get_poll_interval(defaults));
  // Where the engine's monitor runs, it holds the same limit as the program's own guard.
  EXPECT_EQ(std::uint64_t{webkit_memory_pressure_settings_get_memory_limit(s)} << 20,
            kWebMemoryLimitBytes);
  // WebKit's own thresholds stay, and a web process is never killed for its memory.
  EXPECT_DOUBLE_EQ(webkit_memory_pressure_settings_get_kill_threshold(s), 0);
  EXPECT_DOUBLE_EQ(webkit_memory_pressure_settings_get_conservative_threshold(s),
                   webkit_memory_pressure_settings_get_conservative_threshold(defaults));
  EXPECT_DOUBLE_EQ(webkit_memory_pressure_settings_get_strict_threshold(s),
                   webkit_memory_pressure_settings_get_strict_threshold(defaults));
  EXPECT_DOUBLE_EQ(webkit_memory_pressure_settings_get_kill_threshold(s),
                   webkit_memory_pressure_settings_get_kill_threshold(defaults));
  webkit_memory_pressure_settings_free(defaults);
  webkit_memory_pressure_settings_free(s);
}

}  // namespace
}  // namespace corvane::platform::gtk
