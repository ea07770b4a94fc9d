#pragma once
// A top-level GTK window holding one web view, as a platform Window.
// Operations hop onto the UI thread when called from another thread.

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <memory>

#include "platform/framework/context.h"
#include "platform/window.h"

namespace corvane::platform::gtk {

class GtkWebWindow final : public Window, public std::enable_shared_from_this<GtkWebWindow> {
 public:
  GtkWebWindow(const WindowDefinition& def, WebKitWebView* view);
  ~GtkWebWindow() override;

  const std::string& label() const override { return def_.label; }
  WebKitWebView* view() const { return view_; }
  bool alive() const { return win_ != nullptr; }
  // Runs the window-event handlers; destroys the window unless one prevents it.
  void request_close();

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
  Status set_size(LogicalSize size) override;
  Status set_size(PhysicalSize size) override;
  Status set_position(LogicalPosition position) override;
  Status set_position(PhysicalPosition position) override;
  Status set_always_on_top(bool on) override;
  Status set_ignore_cursor_events(bool ignore) override;
  Result<double> scale_factor() override;
  Result<std::optional<Monitor>> current_monitor() override;
  Result<std::optional<Monitor>> primary_monitor() override;
  Result<std::vector<Monitor>> available_monitors() override;
  Result<std::optional<Monitor>> monitor_from_point(double x, double y) override;
  Status eval(std::string_view script) override;

 private:
  friend struct WindowSignals;
  friend std::shared_ptr<GtkWebWindow> create_window(const WindowDefinition&, WebKitWebView*);
  template <class T, class F>
  Result<T> on_ui(F f);
  Status status_on_ui(std::function<void(GtkWindow*)> f);
  int scale() const;
  void apply_size(int width, int height);
  void apply_input_shape();

  WindowDefinition def_;
  GtkWidget* win_ = nullptr;
  WebKitWebView* view_ = nullptr;
  bool ignore_cursor_ = false;
  bool minimized_ = false;
  bool focused_ = false;  // the keyboard focus is in this window (grabs aside)
  bool always_on_top_ = false;
  bool move_asked_ = false;  // a move was asked of the manager, no press or release seen since
  PhysicalSize last_size_;
};

// Creates the window for `def` around `view` (not yet shown) and registers it.
std::shared_ptr<GtkWebWindow> create_window(const WindowDefinition& def, WebKitWebView* view);

}  // namespace corvane::platform::gtk
