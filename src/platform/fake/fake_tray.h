#pragma once
// A tray icon for tests: the options are kept, events are scripted.

#include <optional>

#include "platform/tray.h"

namespace corvane::platform::fake {

struct FakeTray final : Tray {
  std::optional<TrayIconOptions> created;
  TrayHandler handler;
  std::optional<std::string> fail_with;
  TrayPlace place = TrayPlace::NotificationArea;  // what `create` answers

  Result<TrayPlace> create(const TrayIconOptions& options, TrayHandler h) override;
  Status set_tooltip(const std::string& tooltip) override;
  // Delivers `event` to the handler; false before `create`.
  bool fire(const TrayEvent& event);
};

}  // namespace corvane::platform::fake
