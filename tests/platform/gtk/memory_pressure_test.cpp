#include <gtest/gtest.h>

#include "platform/gtk/webview_gtk.h"

namespace corvane::platform::gtk {
namespace {

TEST(MemoryPressure, WebProcessesMeasureTheirMemoryEveryFiveMinutesAgainstAGigabyte) {
  WebKitMemoryPressureSettings* s = new_memory_pressure_settings();
  EXPECT_DOUBLE_EQ(webkit_memory_pressure_settings_get_poll_interval(s), 300);
  EXPECT_EQ(webkit_memory_pressure_settings_get_memory_limit(s), 1024u);
  // WebKit's own thresholds stay, and a web process is never killed for its memory.
  WebKitMemoryPressureSettings* defaults = webkit_memory_pressure_settings_new();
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
