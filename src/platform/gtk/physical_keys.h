#pragma once
// The keys of the hotkey text by where they sit on the keyboard. A browser
// key code ("KeyB") names a physical key, which X knows by its XKB key name
// (<AB05> is the key that carries B on a US keyboard, whatever the layout
// puts on it) and which evdev numbers (its X keycode is that number + 8).

#include <optional>
#include <string_view>

namespace corvane::platform::gtk {

struct PhysicalKey {
  std::string_view xkb_name;  // without the angle brackets
  unsigned evdev_keycode;     // the X keycode on servers that use evdev numbering
};

// Nothing for a code the hotkey parser does not know.
std::optional<PhysicalKey> physical_key(std::string_view code);

}  // namespace corvane::platform::gtk
