/*
 * Takes the process from its entry to the framework's event loop. The arguments are stored first,
 * then the hooks become a builder, the embedded assets go into the context, and both are moved
 * into the GTK run. Each way out of `run` goes through `fatal`.
 */
#include "app/run.h"

#include <unistd.h>

#include <cstdio>

#include "app/app_context.h"
#include "app/program.h"
#include "platform/assets/assets.h"
#include "platform/framework/fatal.h"
#include "platform/framework/opener_script.h"
#include "platform/gtk/app_gtk.h"

namespace corvane::app {
namespace {

// Passes code 101, while the stops in setup.cpp pass 1.
[[noreturn]] void fatal(const std::string& text) { platform::stop_start_up(text, 101); }

platform::AssetSource embedded_asset_source() {
  const platform::AssetTable& table = platform::embedded_assets();
  platform::AssetSource source;
  // The lambda keeps a reference to the table, so the table must outlive the source. A path
  // without an asset gives an empty optional.
  source.serve = [&table](std::string_view path) -> std::optional<platform::ServedFile> {
    auto a = platform::serve_asset(table, path);
    if (!a) return std::nullopt;
    return platform::ServedFile{std::move(a->body), std::move(a->content_type)};
  };
  for (auto h : table.script_hashes) source.script_hashes.emplace_back(h);
  return source;
}

}  // namespace

platform::AppBuilder make_builder(Hooks hooks) {
  platform::AppBuilder b;
  b.plugins = {{"opener", platform::kOpenerLinkScript},
               {"global-shortcut", ""},
               {"updater", ""},
               {"process", ""}};
  b.before_windows = std::move(hooks.before_windows);
  b.early_start = std::move(hooks.early_start);
  b.setup = std::move(hooks.setup);
  b.window_event_handlers.push_back(std::move(hooks.window_event));
  b.command_handler = std::move(hooks.command);
  return b;
}

void run(Hooks hooks) {
  platform::AppBuilder builder = make_builder(std::move(hooks));
  auto context = context_thread(embedded_asset_source());
  // Checked before `*context` is read below, since a failed result has no context to move.
  if (!context) fatal(context.error);
  Status s = platform::gtk::run_app(std::move(builder), std::move(*context));
  // Reached whenever `run_app` comes back, which keeps the promise that `run` does not return.
  fatal("error while running the application: " + s.error);
}

void process_main(int argc, char** argv) {
  platform::gtk::set_process_args(argc, argv);
  run(program_hooks());
}

}  // namespace corvane::app
