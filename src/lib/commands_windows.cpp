// Bindings of the popup, control panel and settings window commands.

#include "lib/binding.h"
#include "lib/control_window.h"
#include "lib/popup_placement.h"
#include "lib/popup_window.h"

namespace corvane::lib {
namespace {

using WindowRef = std::shared_ptr<platform::Window>;

}  // namespace

// The lambdas fit the window functions to the arguments a command receives. A window arrives as a
// shared pointer, which is dereferenced for expand_popup_panel and prepare_popup_at_cursor, and
// the store handle is accepted but dropped, since none of these functions takes it.
// fit_control_height likewise gets only the height, not the app. get_titlebar_metrics stays bound
// although its body is empty, so a page that asks gets an answer without metrics.
std::vector<CommandSpec> window_commands() {
  return {
      // Only platforms whose title bars overlap the page have metrics to give.
      {"get_titlebar_metrics", CommandRuns::Ui,
       bind_command([](const std::shared_ptr<platform::Window>&) {}, WindowParam{})},
      {"open_clipboard_popup", CommandRuns::Ui,
       bind_command(
           [](platform::App& app, const database::DbHandle&) { open_clipboard_popup(app); },
           AppParam{}, StateParam{})},
      {"expand_popup_panel", CommandRuns::Ui,
       bind_command(
           [](const WindowRef& w, const database::DbHandle&) { return expand_popup_panel(*w); },
           WindowParam{}, StateParam{})},
      {"prepare_popup_at_cursor", CommandRuns::Ui,
       bind_command([](const WindowRef& w,
                       const database::DbHandle&) { return prepare_popup_at_cursor(*w); },
                    WindowParam{}, StateParam{})},
      {"fit_control_height", CommandRuns::Ui,
       bind_command([](platform::App&, double height) { fit_control_height(height); }, AppParam{},
                    Arg<double>{"height"})},
      {"show_settings_window", CommandRuns::Ui, bind_command(show_settings_window, AppParam{})},
  };
}

}  // namespace corvane::lib
