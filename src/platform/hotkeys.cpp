/*
 * Keeps the program's current hotkey backend behind a pointer that is never null: by default, or
 * after set_hotkeys(nullptr), registering fails with the hotkey's text and unregistering succeeds.
 */
#include "platform/hotkeys.h"

namespace corvane::platform {
namespace {

// Answers until a backend installs real hotkeys.
struct NoHotkeys final : Hotkeys {
  Status register_hotkey(const Hotkey& hotkey, HotkeyHandler) override {
    return Status::fail("Failed to register hotkey " + hotkey_text(hotkey) + ": no hotkey support");
  }
  Status unregister_all() override { return ok_status(); }
};

NoHotkeys no_hotkeys;
Hotkeys* current = &no_hotkeys;

}  // namespace

Hotkeys& hotkeys() { return *current; }
void set_hotkeys(Hotkeys* h) { current = h ? h : &no_hotkeys; }

}  // namespace corvane::platform
