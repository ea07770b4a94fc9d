/*
 * Shows, hides and resizes the control panel beside a clicked icon, and swaps it for the settings
 * window. The height the page reports is kept in `control_height` and read at each show, so a
 * report that arrives while the panel is hidden counts the next time it opens. Each show also
 * records on which side of the icon the panel went, and a later resize uses that to choose the
 * edge that stays put. Failed window operations are ignored, and failed scale or size reads have
 * fallbacks.
 */
#include "windows/control_window.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <optional>

#include "base/event_names.h"
#include "base/log.h"
#include "platform/monitors.h"
#include "platform/window.h"
#include "windows/pixels.h"

namespace corvane::windows {
namespace {

constexpr double kPanelWidth = 280;
constexpr double kBelowThreshold = 160;
constexpr double kGap = 8;
constexpr double kFallbackIcon = 16;
constexpr double kScreenMargin = 8;  // physical pixels at every scale
constexpr double kMinHeight = 200;
constexpr double kMaxHeight = 720;
constexpr double kResizeTolerance = 1;

std::atomic<std::uint64_t> control_height{360};
std::atomic<bool> control_below_icon{true};

std::optional<platform::Monitor> first_known(
    std::initializer_list<Result<std::optional<platform::Monitor>>> candidates) {
  // A failed read and a successful read without a monitor are both passed over. The candidates
  // have all been read before the call, so their order sets only the preference.
  for (const auto& c : candidates)
    if (c && *c) return **c;
  return std::nullopt;
}

// Keeps [v, v + extent) inside [lo + margin, lo + span - margin) when it fits;
// otherwise the near edge wins.
double clamp_into(double v, double lo, double span, double extent) {
  // The inner max keeps the upper bound from falling under the lower one, which `std::clamp`
  // requires. With lo 0, span 700 and extent 720 the upper bound would be -28; it is raised to 8,
  // so the result is 8.
  double low = lo + kScreenMargin;
  return std::clamp(v, low, std::max(low, lo + span - extent - kScreenMargin));
}

}  // namespace

unsigned long long control_height_now() { return control_height.load(); }

void toggle_control_window(platform::App& app, const platform::Rect& icon, double click_x,
                           double click_y) {
  auto control = platform::window("control");
  if (!control) {
    log_line("control window missing");
    return;
  }
  auto visible = control->is_visible();
  if (visible && *visible) {
    (void)control->hide();
    return;
  }
  double height = double(control_height.load());
  (void)control->set_size(platform::LogicalSize{kPanelWidth, height});
  auto scale = control->scale_factor();
  double s = scale ? *scale : 1.0;
  auto outer = control->outer_size();
  double w = outer ? double(outer->width) : double(truncate_to_u32(kPanelWidth * s));
  double h = outer ? double(outer->height) : double(truncate_to_u32(height * s));

  double left = icon.x, top = icon.y, iw = icon.width, ih = icon.height;
  if (icon.x == 0 && icon.y == 0 && icon.width == 0) {
    left = click_x, top = click_y, iw = kFallbackIcon * s, ih = kFallbackIcon * s;
  } else {
    iw = std::max(iw, 1.0), ih = std::max(ih, 1.0);
  }
  // The threshold grows with the scale: at 1.5 an icon whose top is less than 240 physical pixels
  // down gets the panel below it. At scale 1, an icon at top 1040 with a 360 pixel panel gives y =
  // 1040 - 360 - 8 = 672.
  bool below = top < kBelowThreshold * s;
  control_below_icon.store(below);
  double y = below ? top + ih + kGap * s : top - h - kGap * s;
  double x = left + iw / 2 - w / 2;

  auto monitor = first_known({control->monitor_from_point(left + iw / 2, top + ih / 2),
                              control->current_monitor(), control->primary_monitor()});
  if (monitor) {
    const auto& r = monitor->rect;
    x = clamp_into(x, r.x, r.width, w);
    y = clamp_into(y, r.y, r.height, h);
  }
  (void)control->set_position(platform::PhysicalPosition{round_to_i32(x), round_to_i32(y)});
  (void)control->set_always_on_top(true);
  (void)control->show();
  (void)control->set_focus();
  app.emit(events::kControlOpen, nullptr);
}

void fit_control_height(double height) {
  // Not-a-number would pass through the clamp and make the integer cast undefined.
  if (!std::isfinite(height)) return;
  double a = std::ceil(std::clamp(height, kMinHeight, kMaxHeight));
  // Stored before the visibility test so that a hidden panel keeps the new height too. The old
  // value stands in below when the window's size cannot be read.
  double old = double(control_height.exchange(static_cast<std::uint64_t>(a)));

  auto control = platform::window("control");
  if (!control) return;
  auto visible = control->is_visible();
  if (!visible || !*visible) return;
  auto pos = control->outer_position();
  if (!pos) {
    (void)control->set_size(platform::LogicalSize{kPanelWidth, a});
    return;
  }
  auto scale = control->scale_factor();
  double s = scale ? *scale : 1.0;
  auto outer = control->outer_size();
  double current = outer ? double(outer->height) / s : old;
  if (std::abs(current - a) < kResizeTolerance) return;

  // Growing a panel above its icon from 360 to 400 at scale 1.5 gives dy = 60, so the top moves up
  // 60 physical pixels and the bottom edge stays.
  double dy = control_below_icon.load() ? 0 : (a - current) * s;
  double new_y = pos->y - dy;
  if (auto m = control->current_monitor(); m && *m)
    new_y = clamp_into(new_y, (*m)->rect.y, (*m)->rect.height, a * s);
  (void)control->set_size(platform::LogicalSize{kPanelWidth, a});
  (void)control->set_position(platform::PhysicalPosition{pos->x, round_to_i32(new_y)});
}

void show_settings_window(platform::App& app) {
  if (auto control = platform::window("control")) (void)control->hide();
  auto settings = platform::window("settings");
  if (!settings) return;
  (void)settings->set_size(platform::LogicalSize{390, 640});
  (void)settings->center();
  (void)settings->show();
  (void)settings->set_focus();
  app.emit(events::kSettingsOpen, nullptr);
}

}  // namespace corvane::windows
