#pragma once
// A scriptable window for tests: plain state fields that operations change,
// a log of the operations called, and per-operation failures to inject.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/window.h"

namespace corvane::platform::fake {

struct FakeWindow final : Window {
  explicit FakeWindow(std::string label) : name(std::move(label)) {}

  std::string name;
  std::string window_title;
  bool visible = false;
  bool focused = false;
  bool maximized = false;
  bool minimized = false;
  bool always_on_top = false;
  bool resizable = true;
  bool ignore_cursor = false;
  bool closed = false;
  double scale = 1.0;
  PhysicalSize size{800, 600};
  PhysicalPosition position{0, 0};
  std::vector<Monitor> monitors;  // the first is primary unless `primary` is set
  std::optional<Monitor> primary;
  std::vector<std::string> calls;               // operation names, in order
  std::vector<std::string> scripts;             // what eval() was given
  std::map<std::string, std::string> failures;  // operation name -> error text

  const std::string& label() const override { return name; }
  Status show() override;
  Status hide() override;
  Status set_focus() override;
  Status close() override;
  Status minimize() override;
  Status maximize() override;
  Status unmaximize() override;
  Status center() override;
  Status start_dragging() override;
  Result<bool> is_visible() override;
  Result<bool> is_focused() override;
  Result<bool> is_maximized() override;
  Result<bool> is_minimized() override;
  Result<bool> is_always_on_top() override;
  Result<bool> is_resizable() override;
  Result<std::string> title() override;
  Result<PhysicalSize> inner_size() override;
  Result<PhysicalSize> outer_size() override;
  Result<PhysicalPosition> inner_position() override;
  Result<PhysicalPosition> outer_position() override;
  Status set_size(LogicalSize s) override;
  Status set_size(PhysicalSize s) override;
  Status set_position(LogicalPosition p) override;
  Status set_position(PhysicalPosition p) override;
  Status set_always_on_top(bool on) override;
  Status set_ignore_cursor_events(bool ignore) override;
  Result<double> scale_factor() override;
  Result<std::optional<Monitor>> current_monitor() override;
  Result<std::optional<Monitor>> primary_monitor() override;
  Result<std::vector<Monitor>> available_monitors() override;
  Result<std::optional<Monitor>> monitor_from_point(double x, double y) override;
  Status eval(std::string_view script) override;

 private:
  // Logs `op`; answers its injected failure, if any.
  Status note(const std::string& op);
};

// Registers a new fake window under `label` and answers it.
std::shared_ptr<FakeWindow> add_fake_window(const std::string& label);

}  // namespace corvane::platform::fake
