/*
 * Keeps registrations in a list and compares parsed hotkeys rather than text, so spellings that
 * parse to equal hotkeys match. Firing runs the handler on the caller's thread before returning.
 */
#include "platform/fake/fake_hotkeys.h"

#include <algorithm>

namespace corvane::platform::fake {

Status FakeHotkeys::register_hotkey(const Hotkey& hotkey, HotkeyHandler handler) {
  auto same = [&](const Hotkey& h) { return h == hotkey; };
  // A hotkey may be held once, by either list; a refusal leaves the registrations unchanged.
  if (std::any_of(taken.begin(), taken.end(), same) ||
      std::any_of(registered.begin(), registered.end(),
                  [&](const Entry& e) { return same(e.hotkey); }))
    return Status::fail("Failed to register hotkey " + hotkey_text(hotkey) +
                        ": it is already taken");
  registered.push_back({hotkey, std::move(handler)});
  return ok_status();
}

Status FakeHotkeys::unregister_all() {
  // `taken` is left alone, so those hotkeys are still refused afterwards.
  ++unregister_calls;
  registered.clear();
  return ok_status();
}

bool FakeHotkeys::is_registered(std::string_view text) const {
  auto parsed = parse_hotkey(text);
  return parsed && std::any_of(registered.begin(), registered.end(),
                               [&](const Entry& e) { return e.hotkey == *parsed; });
}

bool FakeHotkeys::fire(std::string_view text, HotkeyState state) {
  auto parsed = parse_hotkey(text);
  if (!parsed) return false;
  for (const auto& e : registered) {
    if (e.hotkey == *parsed) {
      // Changing the list from inside the handler could destroy the entry it runs from, hence the
      // copy. Returning right after the call also avoids stepping an iterator that may no longer
      // be valid.
      auto handler = e.handler;  // the handler may register again
      handler(state);
      return true;
    }
  }
  return false;
}

}  // namespace corvane::platform::fake
