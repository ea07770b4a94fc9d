/*
 * Routes a page's call to the program's handler and carries back one answer. Copies of a
 * `Responder` share one state, whose flag lets the first answer through.
 */
#include "platform/framework/commands.h"

#include <atomic>
#include <mutex>

namespace corvane::platform {

struct Responder::State {
  Sink sink;
  std::atomic<bool> done{false};

  void answer(bool ok, nlohmann::ordered_json v) {
    if (!done.exchange(true) && sink) sink(ok, std::move(v));
  }
  // Runs when the last copy of the responder goes; after an earlier answer it does nothing.
  ~State() { answer(false, "the command was dropped without an answer"); }
};

Responder::Responder(Sink sink) : state_(std::make_shared<State>()) {
  state_->sink = std::move(sink);
}

void Responder::resolve(nlohmann::ordered_json value) const {
  if (state_) state_->answer(true, std::move(value));
}

void Responder::reject(std::string text) const {
  if (state_) state_->answer(false, std::move(text));
}

bool Responder::answered() const { return !state_ || state_->done.load(); }

namespace {
std::mutex handler_mutex;
CommandHandler program_handler;
}  // namespace

void set_command_handler(CommandHandler h) {
  std::lock_guard lock(handler_mutex);
  program_handler = std::move(h);
}

void dispatch_program_command(CommandCall call) {
  CommandHandler h;
  {
    std::lock_guard lock(handler_mutex);
    // Copied so that the handler runs unlocked: it may take long or call `set_command_handler`
    // without a deadlock.
    h = program_handler;
  }
  if (h && h(call)) return;
  call.responder.reject("Command " + call.name + " not found");
}

}  // namespace corvane::platform
