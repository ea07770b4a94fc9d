#pragma once
// Hotkeys for tests: registrations are recorded, presses are scripted.

#include <vector>

#include "platform/hotkeys.h"

namespace corvane::platform::fake {

struct FakeHotkeys final : Hotkeys {
  struct Entry {
    Hotkey hotkey;
    HotkeyHandler handler;
  };
  std::vector<Entry> registered;
  std::vector<Hotkey> taken;  // held by "another application"
  int unregister_calls = 0;

  Status register_hotkey(const Hotkey& hotkey, HotkeyHandler handler) override;
  Status unregister_all() override;

  bool is_registered(std::string_view text) const;
  // Delivers a press or release to the handler of `text`; false when none.
  bool fire(std::string_view text, HotkeyState state);
};

}  // namespace corvane::platform::fake
