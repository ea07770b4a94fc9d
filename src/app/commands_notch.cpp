// Bindings of the notch island's commands.

#include "app/binding.h"
#include "clip_images/thumbnails.h"
#include "notch/actions.h"
#include "notch/metrics.h"
#include "notch/queue_view.h"
#include "notch/snapshot.h"
#include "notch/timers.h"
#include "windows/control_window.h"

namespace corvane::app {

// The bindings without markers, such as get_notch_queue, have nothing to decode, so their bodies
// always run. The others are rejected before the body when a marker fails to decode.
std::vector<CommandSpec> notch_commands() {
  using Id = Arg<std::int64_t>;
  // Async entries are answered from a spawned task, Ui entries before the dispatch returns. A body
  // that returns nothing answers null, so notch_restore_focus succeeds with null and does nothing
  // else.
  return {
      {"get_notch_snapshot", CommandRuns::Async,
       bind_command(notch::get_notch_snapshot, StateParam{})},
      {"get_notch_timers", CommandRuns::Async,
       bind_command(notch::get_notch_timers, AppParam{}, StateParam{})},
      {"get_notch_queue", CommandRuns::Ui, bind_command(notch::get_notch_queue)},
      {"get_notch_thumb", CommandRuns::Async,
       bind_command(notch::get_notch_thumb, StateParam{}, Id{"id"})},
      {"notch_open", CommandRuns::Ui,
       bind_command(
           [](platform::App& app, const std::string& target) {
             // The settings window is passed in as a callback, so notch_open decides whether to
             // show it. The capture refers to the application itself, not to the lambda's
             // parameter.
             notch::notch_open(target, [&app] { windows::show_settings_window(app); });
           },
           AppParam{}, Arg<std::string>{"target"})},
      {"notch_copy_clip", CommandRuns::Async,
       bind_command(notch::notch_copy_clip, StateParam{}, Id{"id"})},
      {"set_notch_island", CommandRuns::Ui,
       bind_command([](platform::App&, const database::DbHandle& db,
                       bool enable) { return notch::set_notch_island(db, enable); },
                    AppParam{}, StateParam{}, Arg<bool>{"enable"})},
      {"get_notch_island", CommandRuns::Ui, bind_command(notch::get_notch_island)},
      {"get_notch_metrics", CommandRuns::Ui, bind_command(notch::get_notch_metrics)},
      {"notch_restore_focus", CommandRuns::Ui, bind_command([](platform::App&) {}, AppParam{})},
  };
}

}  // namespace corvane::app
