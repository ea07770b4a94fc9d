/*
 * Finds a command by name and runs its binding where its entry says: inline, on the watcher's
 * thread or in a spawned task. Whichever it is, run_and_answer resolves or rejects the call.
 */
#include "app/dispatch.h"

#include "app/command_table.h"
#include "clipboard/capture/watcher_jobs.h"
#include "platform/app.h"

namespace corvane::app {
namespace {

void run_and_answer(const CommandSpec& spec, const platform::CommandCall& call) {
  Result<nlohmann::ordered_json> answer = spec.binding(call);
  if (answer)
    call.responder.resolve(std::move(*answer));
  else
    call.responder.reject(std::move(answer.error));
}

}  // namespace

// False means an unknown name, with the call untouched and unanswered. For Capture and Async
// commands the call is moved into the job, so the caller must not use it afterwards.
bool dispatch_command(platform::CommandCall& call) {
  const CommandSpec* spec = find_command(call.name);
  if (!spec) return false;
  if (spec->runs == CommandRuns::Ui) {
    run_and_answer(*spec, call);
  } else if (spec->runs == CommandRuns::Capture) {
    clipboard::post_watcher_job([spec, call = std::move(call)] { run_and_answer(*spec, call); });
  } else {
    platform::app().spawn([spec, call = std::move(call)] { run_and_answer(*spec, call); });
  }
  return true;
}

}  // namespace corvane::app
