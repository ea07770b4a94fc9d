#pragma once
// Windows of the application, addressed by label. Every operation answers
// an error text instead of throwing; callers that do not care drop it.
// Operations are meant for the UI thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "platform/monitors.h"

namespace corvane::platform {

struct PhysicalSize {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};
struct PhysicalPosition {
  std::int32_t x = 0;
  std::int32_t y = 0;
};
struct LogicalSize {
  double width = 0;
  double height = 0;
};
struct LogicalPosition {
  double x = 0;
  double y = 0;
};

struct Window {
  virtual ~Window() = default;
  virtual const std::string& label() const = 0;

  virtual Status show() = 0;
  virtual Status hide() = 0;
  virtual Status set_focus() = 0;
  // Asks to close: the window-event handlers may prevent it.
  virtual Status close() = 0;
  virtual Status minimize() = 0;
  virtual Status maximize() = 0;
  virtual Status unmaximize() = 0;
  virtual Status center() = 0;
  // Starts a move driven by the pointer (the primary button is held).
  virtual Status start_dragging() = 0;

  virtual Result<bool> is_visible() = 0;
  virtual Result<bool> is_focused() = 0;
  virtual Result<bool> is_maximized() = 0;
  virtual Result<bool> is_minimized() = 0;
  virtual Result<bool> is_always_on_top() = 0;
  virtual Result<bool> is_resizable() = 0;
  virtual Result<std::string> title() = 0;

  virtual Result<PhysicalSize> inner_size() = 0;
  virtual Result<PhysicalSize> outer_size() = 0;
  virtual Result<PhysicalPosition> inner_position() = 0;
  virtual Result<PhysicalPosition> outer_position() = 0;
  virtual Status set_size(LogicalSize size) = 0;
  virtual Status set_size(PhysicalSize size) = 0;
  virtual Status set_position(LogicalPosition position) = 0;
  virtual Status set_position(PhysicalPosition position) = 0;
  virtual Status set_always_on_top(bool on) = 0;
  // While on, clicks go through the window to what lies below it.
  virtual Status set_ignore_cursor_events(bool ignore) = 0;

  virtual Result<double> scale_factor() = 0;
  virtual Result<std::optional<Monitor>> current_monitor() = 0;
  virtual Result<std::optional<Monitor>> primary_monitor() = 0;
  virtual Result<std::vector<Monitor>> available_monitors() = 0;
  // `x`, `y` in physical pixels of the virtual screen.
  virtual Result<std::optional<Monitor>> monitor_from_point(double x, double y) = 0;

  // Runs a script in the window's page; the result is not awaited.
  virtual Status eval(std::string_view script) = 0;
};

// Window registry: the backend adds each window when it creates it.
std::shared_ptr<Window> window(std::string_view label);
std::vector<std::shared_ptr<Window>> windows();
void add_window(std::shared_ptr<Window> w);
void remove_window(std::string_view label);
void clear_windows();

// PageReloaded: the window's page has loaded again after its web process ended.
enum class WindowEventKind { CloseRequested, Focused, Resized, Moved, Destroyed, PageReloaded };

struct WindowEvent {
  WindowEventKind kind = WindowEventKind::Focused;
  bool focused = false;          // Focused: gained (true) or lost (false)
  PhysicalSize size;             // Resized
  PhysicalPosition position;     // Moved
  bool close_prevented = false;  // CloseRequested: a handler sets it to keep the window
  void prevent_close() { close_prevented = true; }
};

using WindowEventHandler = std::function<void(Window&, WindowEvent&)>;

// Handlers run in the order added, on the UI thread, for every window.
void add_window_event_handler(WindowEventHandler h);
void clear_window_event_handlers();
// Runs every handler; answers true when the event is a close that may go ahead.
bool deliver_window_event(Window& w, WindowEvent& event);

}  // namespace corvane::platform
