/*
 * Checks that new_memory_pressure_settings sets the polling interval and leaves WebKit's memory
 * limit and thresholds as they come.
 */
#include <gtest/gtest.h>

#include "platform/gtk/webview_gtk.h"

namespace corvane::platform::gtk {
namespace {

TEST(MemoryPressure, WebProcessesMeasureTheirMemoryEveryFiveMinutes) {
  WebKitMemoryPressureSettings* s = new_memory_pressure_settings();
  // The interval is in seconds: 5 × 60 = 300.
  EXPECT_DOUBLE_EQ(webkit_memory_pressure_settings_get_poll_interval(s), 300);
  // WebKit's own thresholds stay: memory is still freed, only looked at less.
  WebKitMemoryPressureSettings* defaults = webkit_memory_pressure_settings_new();
  // Comparing with a fresh settings object, not with fixed numbers, keeps the test valid when
  // WebKit changes its defaults.
  EXPECT_EQ(webkit_memory_pressure_settings_get_memory_limit(s),
            webkit_memory_pressure_settings_get_memory_limit(defaults));
  EXPECT_DOUBLE_EQ(webkit_memory_pressure_settings_get_conservative_threshold(s),
                   webkit_memory_pressure_settings_get_conservative_threshold(defaults));
  EXPECT_DOUBLE_EQ(webkit_memory_pressure_settings_get_strict_threshold(s),
                   webkit_memory_pressure_settings_get_strict_threshold(defaults));
  EXPECT_DOUBLE_EQ(webkit_memory_pressure_settings_get_kill_threshold(s),
                   webkit_memory_pressure_settings_get_kill_threshold(defaults));
  // Both objects belong to the test, which has to free them.
  webkit_memory_pressure_settings_free(defaults);
  webkit_memory_pressure_settings_free(s);
}

}  // namespace
}  // namespace corvane::platform::gtk
