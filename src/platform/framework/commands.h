#pragma once
// Named commands from the pages: the call as the framework hands it to the
// program's command handler, and the one-shot answer.

#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

namespace corvane::platform {

// Answers one call exactly once, from any thread; later answers are dropped.
// A call dropped without an answer is rejected, so no page promise hangs.
class Responder {
 public:
  // Receives (true, answer) or (false, error text as a JSON string).
  using Sink = std::function<void(bool ok, nlohmann::ordered_json value)>;

  Responder() = default;
  explicit Responder(Sink sink);

  void resolve(nlohmann::ordered_json value) const;
  void reject(std::string text) const;
  bool answered() const;

 private:
  struct State;
  std::shared_ptr<State> state_;
};

struct CommandCall {
  std::string window;  // label of the calling window
  std::string name;
  nlohmann::ordered_json args;  // the argument object
  Responder responder;
};

// Answers true when the call is the program's: it has answered it or kept it
// to answer later. False leaves the call unanswered for the framework.
using CommandHandler = std::function<bool(CommandCall& call)>;

void set_command_handler(CommandHandler h);
// Hands a call to the program's handler; a call it does not take is rejected
// with "Command <name> not found".
void dispatch_program_command(CommandCall call);

}  // namespace corvane::platform
