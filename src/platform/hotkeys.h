#pragma once
// Global hotkeys: the "Control+Shift+KeyB" text form (modifier names, then one
// key by its browser physical code, joined by "+"), and system-wide
// registration with press and release events. Registration runs on the UI
// thread; handlers are called there.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

namespace corvane::platform {

enum Modifier : std::uint8_t {
  kControl = 1,
  kAlt = 2,
  kShift = 4,
  kSuper = 8,
};

struct Hotkey {
  std::uint8_t modifiers = 0;  // Modifier bits
  std::string code;            // canonical physical key code, e.g. "KeyB"
  bool operator==(const Hotkey&) const = default;
};

// Reads a hotkey text. Names are case-insensitive; the modifiers accept the
// usual aliases (Ctrl, CmdOrCtrl, Option, Meta, Cmd ...) and the key a bare
// letter or digit ("b", "1") besides its code. Fails with a readable reason.
Result<Hotkey> parse_hotkey(std::string_view text);

// The canonical text: modifiers in the order Control, Alt, Shift, Super.
std::string hotkey_text(const Hotkey& hotkey);

// True when both texts parse and name the same modifiers and key.
bool same_hotkey_text(std::string_view a, std::string_view b);

// Every key code the parser knows, canonical spelling.
const std::vector<std::string_view>& hotkey_codes();

enum class HotkeyState { Pressed, Released };
using HotkeyHandler = std::function<void(HotkeyState)>;

struct Hotkeys {
  virtual ~Hotkeys() = default;
  // Grabs the hotkey system-wide; fails (naming the hotkey) when another
  // client holds it or the keyboard has no such key. A held key reports one
  // press and one release, however long it is held.
  virtual Status register_hotkey(const Hotkey& hotkey, HotkeyHandler handler) = 0;
  // Releases every hotkey this program registered.
  virtual Status unregister_all() = 0;
};

Hotkeys& hotkeys();
void set_hotkeys(Hotkeys* h);

}  // namespace corvane::platform
