// Bindings of the popup, control panel and settings window commands.

#include "app/binding.h"
#include "windows/control_window.h"
#include "windows/popup_placement.h"
#include "windows/popup_window.h"

namespace corvane::app {
namespace {

using WindowRef = std::shared_ptr<platform::Window>;

}  // namespace

// WindowParam gives the window whose page made the call, and an unknown window rejects it. The
// decoded shared pointer keeps the window object alive while the body runs.
std::vector<CommandSpec> window_commands() {
  // expand_popup_panel and prepare_popup_at_cursor act on the calling window, so they must be
  // called from the page of the window they are to change. open_clipboard_popup,
  // fit_control_height and show_settings_window work from any page. Bodies that return nothing,
  // get_titlebar_metrics among them, answer null.
  return {
      // Only platforms whose title bars overlap the page have metrics to give.
      {"get_titlebar_metrics", CommandRuns::Ui,
       bind_command([](const std::shared_ptr<platform::Window>&) {}, WindowParam{})},
      {"open_clipboard_popup", CommandRuns::Ui,
       bind_command([](platform::App& app,
                       const database::DbHandle&) { windows::open_clipboard_popup(app); },
                    AppParam{}, StateParam{})},
      {"expand_popup_panel", CommandRuns::Ui,
       bind_command([](const WindowRef& w,
                       const database::DbHandle&) { return windows::expand_popup_panel(*w); },
                    WindowParam{}, StateParam{})},
      {"prepare_popup_at_cursor", CommandRuns::Ui,
       bind_command([](const WindowRef& w,
                       const database::DbHandle&) { return windows::prepare_popup_at_cursor(*w); },
                    WindowParam{}, StateParam{})},
      {"fit_control_height", CommandRuns::Ui,
       bind_command([](platform::App&, double height) { windows::fit_control_height(height); },
                    AppParam{}, Arg<double>{"height"})},
      {"show_settings_window", CommandRuns::Ui,
       bind_command(windows::show_settings_window, AppParam{})},
  };
}

}  // namespace corvane::app
