/*
 * Turns the markers AppParam, StateParam and WindowParam into live objects for a command body; the
 * store and the window are looked up anew on each call, and a missing one rejects that call with
 * the text built here.
 */
#include "app/binding.h"

#include "app/db_state.h"
#include "platform/framework/state.h"

namespace corvane::app {

// std::make_tuple unwraps the std::ref to a plain App&, so the body works on the application
// itself, not a copy.
Result<std::reference_wrapper<platform::App>> decode_param(const platform::CommandCall&, AppParam) {
  return Result<std::reference_wrapper<platform::App>>::ok(std::ref(platform::app()));
}

Result<database::DbHandle> decode_param(const platform::CommandCall& call, StateParam) {
  auto state = platform::state<DbState>();
  if (!state || !state->db)
    return fail("state not managed for field `state` on command `" + call.name + "`");
  return Result<database::DbHandle>::ok(state->db);
}

Result<std::shared_ptr<platform::Window>> decode_param(const platform::CommandCall& call,
                                                       WindowParam) {
  auto w = platform::window(call.window);
  if (!w) return fail("no window `" + call.window + "` for command `" + call.name + "`");
  return Result<std::shared_ptr<platform::Window>>::ok(std::move(w));
}

}  // namespace corvane::app
