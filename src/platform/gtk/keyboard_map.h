#pragma once
// The X server's keyboard as it is at the moment of asking: key names,
// symbols by group and level, and which keys drive which modifiers. Read
// afresh each time, since Xlib's own copy can lag behind a layout switch.

#include <X11/XKBlib.h>
#include <X11/Xlib.h>

#include <memory>
#include <string_view>
#include <vector>

namespace corvane::platform::gtk {

struct KeyboardMapDeleter {
  void operator()(XkbDescRec* desc) const;
};
using KeyboardMap = std::unique_ptr<XkbDescRec, KeyboardMapDeleter>;

// Null when the server has no keyboard extension.
KeyboardMap read_keyboard_map(Display* display);

// The keycode of a browser key code's physical key, by its XKB key name
// (or its evdev number where the server names no keys); 0 when this
// keyboard has no such key.
KeyCode keycode_for_code(const KeyboardMap& map, std::string_view code);

// Every keycode that carries `sym` in any group or level.
std::vector<KeyCode> keycodes_with_keysym(const KeyboardMap& map, KeySym sym);

// A keycode that types `sym` without modifiers in `group`, or 0.
KeyCode keycode_typing(const KeyboardMap& map, KeySym sym, int group);

// The modifier bits that the keys carrying `sym` drive (0 when none does).
unsigned modifiers_of(const KeyboardMap& map, KeySym sym);

// A keycode that carries no symbol and drives no modifier, free to be
// mapped for a moment; 0 when every keycode is in use.
KeyCode spare_keycode(const KeyboardMap& map);

// The group (layout) in effect now.
int current_group(Display* display);

}  // namespace corvane::platform::gtk
