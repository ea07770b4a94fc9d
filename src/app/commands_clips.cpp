// Bindings of the clip-history commands.

#include "app/binding.h"
#include "app/clip_history.h"

namespace corvane::app {

std::vector<CommandSpec> clip_commands() {
  using Id = Arg<std::int64_t>;
  using Text = Arg<std::string>;
  return {
      {"get_clips", CommandRuns::Async,
       bind_command(get_clips, StateParam{}, OptArg<std::int64_t>{"limit"})},
      {"get_clips_by_category", CommandRuns::Async,
       bind_command(get_clips_by_category, StateParam{}, Text{"category"})},
      {"get_clip_content", CommandRuns::Async,
       bind_command(get_clip_content, StateParam{}, Id{"id"})},
      {"get_clip_stats", CommandRuns::Async, bind_command(get_clip_stats, StateParam{})},
      {"toggle_pin", CommandRuns::Ui, bind_command(toggle_pin, AppParam{}, StateParam{}, Id{"id"})},
      {"toggle_save", CommandRuns::Ui,
       bind_command(toggle_save, AppParam{}, StateParam{}, Id{"id"})},
      {"delete_clip", CommandRuns::Capture,
       bind_command(delete_clip, AppParam{}, StateParam{}, Id{"id"})},
      {"clear_all_clips", CommandRuns::Ui, bind_command(clear_all_clips, AppParam{}, StateParam{})},
      {"set_clip_timer", CommandRuns::Ui,
       bind_command(set_clip_timer, AppParam{}, StateParam{}, Id{"id"},
                    OptArg<std::int64_t>{"durationSecs"})},
      {"update_clip_category", CommandRuns::Ui,
       bind_command(update_clip_category, AppParam{}, StateParam{}, Id{"id"}, Text{"category"})},
  };
}

}  // namespace corvane::app
