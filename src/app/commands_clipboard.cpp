// Bindings of the clipboard commands: write-back, pause and image files.

#include "app/binding.h"
#include "clipboard/capture/pause.h"
#include "clipboard/image_files.h"
#include "clipboard/paste/write_back.h"

namespace corvane::app {

// Some bodies here take the store handle without using it. The marker still matters: its decoding
// rejects the call while no store is managed, before the body runs.
std::vector<CommandSpec> clipboard_commands() {
  using Text = Arg<std::string>;
  // Markers are decoded from left to right and handed to the body in that same order, so each list
  // must match its body's parameters. For copy_clip a bad content argument is therefore reported
  // ahead of a missing store.
  return {
      {"copy_clip", CommandRuns::Ui,
       bind_command([](const std::string& content,
                       const database::DbHandle&) { return clipboard::copy_clip(content); },
                    Text{"content"}, StateParam{})},
      {"copy_clip_by_id", CommandRuns::Ui,
       bind_command(clipboard::copy_clip_by_id, StateParam{}, Arg<std::int64_t>{"id"})},
      {"get_clipboard_paused", CommandRuns::Ui, bind_command(clipboard::get_clipboard_paused)},
      {"set_clipboard_paused", CommandRuns::Capture,
       bind_command(
           [](bool paused, platform::App& app, const database::DbHandle& db) {
             // The payload value is decoded first, then put last to suit the function called.
             // Running as a Capture command keeps the pause in order with other such calls, for
             // example delete_clip.
             return clipboard::set_clipboard_paused(app, db, paused);
           },
           Arg<bool>{"paused"}, AppParam{}, StateParam{})},
      // Decoding and writing a large image takes seconds: not on the UI thread.
      {"download_image", CommandRuns::Async,
       bind_command(
           [](platform::App&, const database::DbHandle&, const std::string& content,
              const std::string& filename) { return clipboard::download_image(content, filename); },
           AppParam{}, StateParam{}, Text{"content"}, Text{"filename"})},
      {"reveal_file", CommandRuns::Ui,
       bind_command([](const std::string& path,
                       const database::DbHandle&) { return clipboard::reveal_file(path); },
                    Text{"path"}, StateParam{})},
  };
}

}  // namespace corvane::app
