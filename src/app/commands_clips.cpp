// Bindings of the clip-history commands.

#include "app/binding.h"
#include "app/clip_history.h"
#include "clip_images/thumbnails.h"

namespace corvane::app {
namespace {

// Without `since` the list itself; with it {revision, clips}, clips null
// while the store's revision is still `since`, or {revision, clips: null,
// changed, order} when the list answered at `since` is still known: the rows
// new or changed since, and the ids of the whole list in order.
Result<nlohmann::ordered_json> list_clips(const database::DbHandle& db,
                                          std::optional<std::int64_t> limit,
                                          std::optional<std::string> since) {
  if (!since) return to_answer(get_clips(db, limit));
  auto answer = get_clips_since(db, *since, limit);
  if (!answer) return fail(std::move(answer.error));
  nlohmann::ordered_json out = {{"revision", std::move(answer->revision)}, {"clips", nullptr}};
  if (answer->clips) out["clips"] = database::clip_list_json(std::move(*answer->clips));
  if (answer->delta) {
    out["changed"] = database::clip_list_json(std::move(answer->delta->changed));
    out["order"] = std::move(answer->delta->order);
  }
  return Result<nlohmann::ordered_json>::ok(std::move(out));
}

}  // namespace

std::vector<CommandSpec> clip_commands() {
  using Id = Arg<std::int64_t>;
  using Text = Arg<std::string>;
  return {
      {"get_clips", CommandRuns::Async,
       bind_command(list_clips, StateParam{}, OptArg<std::int64_t>{"limit"},
                    OptArg<std::string>{"since"})},
      {"get_clips_by_category", CommandRuns::Async,
       bind_command(get_clips_by_category, StateParam{}, Text{"category"})},
      {"get_clip_content", CommandRuns::Async,
       bind_command(get_clip_content, StateParam{}, Id{"id"})},
      {"get_clip_preview", CommandRuns::Async,
       bind_command(notch::get_clip_preview, StateParam{}, Id{"id"}, Arg<std::int64_t>{"side"})},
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
