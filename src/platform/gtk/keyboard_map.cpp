/*
 * Reads the X server's keyboard description through XKB and answers questions about it: which
 * keycode is a given physical key, which keycodes carry or type a symbol, which modifiers they
 * drive, and which keycode is free. Callers fetch a map once and pass it to the lookups, which
 * only read it and take a null map as a keyboard without keys. The group in effect is not part of
 * the map and is asked for separately.
 */
#include "platform/gtk/keyboard_map.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/gtk/physical_keys.h"

namespace corvane::platform::gtk {
namespace {

constexpr unsigned kMapParts = XkbKeyTypesMask | XkbKeySymsMask | XkbModifierMapMask;
constexpr unsigned kNameParts = XkbKeyNamesMask | XkbKeyAliasesMask;

// XKB stores names in four bytes, padded with NUL but without a terminator when full. So "TAB"
// must be followed by a NUL in the stored name, while for "AB05" there is no fifth byte to look
// at.
bool same_name(const char (&stored)[XkbKeyNameLength], std::string_view name) {
  return name.size() <= XkbKeyNameLength && std::strncmp(stored, name.data(), name.size()) == 0 &&
         (name.size() == XkbKeyNameLength || stored[name.size()] == '\0');
}

// Follows an alias (<MENU> for <COMP> ...) to the key's own name.
std::string_view real_name(const XkbNamesRec& names, std::string_view name) {
  // One step only: the real name is not looked up as an alias again. The view returned for a match
  // points into the map's names, so it must not outlive the map.
  for (int i = 0; i < names.num_key_aliases; ++i) {
    const XkbKeyAliasRec& a = names.key_aliases[i];
    if (same_name(a.alias, name)) return {a.real, strnlen(a.real, XkbKeyNameLength)};
  }
  return name;
}

bool in_range(const KeyboardMap& map, unsigned keycode) {
  return keycode >= map->min_key_code && keycode <= map->max_key_code;
}

}  // namespace

void KeyboardMapDeleter::operator()(XkbDescRec* desc) const {
  // True frees the descriptor itself along with its components.
  XkbFreeKeyboard(desc, XkbAllComponentsMask, True);
}

KeyboardMap read_keyboard_map(Display* display) {
  KeyboardMap map(XkbGetMap(display, kMapParts, XkbUseCoreKbd));
  // Without names the keys are found by their evdev numbers.
  if (map) XkbGetNames(display, kNameParts, map.get());
  return map;
}

KeyCode keycode_for_code(const KeyboardMap& map, std::string_view code) {
  auto key = physical_key(code);
  // Zero can stand for "no such key" because X keycodes start at 8.
  if (!map || !key) return 0;
  const XkbNamesRec* names = map->names;
  if (!names || !names->keys) return in_range(map, key->evdev_keycode) ? key->evdev_keycode : 0;
  const std::string_view name = real_name(*names, key->xkb_name);
  // The counter is an int since a KeyCode has eight bits: with a max_key_code of 255 it would wrap
  // to 0 and the loop would not end.
  for (int k = map->min_key_code; k <= map->max_key_code; ++k)
    if (same_name(names->keys[k].name, name)) return static_cast<KeyCode>(k);
  return 0;
}

std::vector<KeyCode> keycodes_with_keysym(const KeyboardMap& map, KeySym sym) {
  std::vector<KeyCode> out;
  if (!map) return out;
  for (int k = map->min_key_code; k <= map->max_key_code; ++k) {
    // The symbols of a key lie in one array, group after group, so this count covers all its
    // groups and levels.
    const int syms = XkbKeyNumSyms(map.get(), k);
    const KeySym* first = XkbKeySymsPtr(map.get(), k);
    for (int i = 0; i < syms; ++i)
      if (first[i] == sym) {
        out.push_back(static_cast<KeyCode>(k));
        // Stops at the first match, so a key with the symbol on several levels is listed once.
        break;
      }
  }
  return out;
}

KeyCode keycode_typing(const KeyboardMap& map, KeySym sym, int group) {
  if (!map) return 0;
  // Several keys may type the symbol; the lowest keycode wins.
  for (int k = map->min_key_code; k <= map->max_key_code; ++k) {
    unsigned consumed = 0;
    KeySym got = NoSymbol;
    // Translating with only the group set wraps a group the key lacks the
    // way the server does.
    if (XkbTranslateKeyCode(map.get(), static_cast<KeyCode>(k), XkbBuildCoreState(0, group),
                            &consumed, &got) &&
        got == sym)
      return static_cast<KeyCode>(k);
  }
  return 0;
}

unsigned modifiers_of(const KeyboardMap& map, KeySym sym) {
  unsigned mods = 0;
  if (!map || !map->map || !map->map->modmap) return mods;
  // The modifier map holds a mask for each keycode. Two keys with the symbol, one on Mod1 and one
  // on Mod4, give Mod1Mask | Mod4Mask.
  for (KeyCode k : keycodes_with_keysym(map, sym)) mods |= map->map->modmap[k];
  return mods;
}

KeyCode spare_keycode(const KeyboardMap& map) {
  if (!map) return 0;
  // From the top: the highest keycodes are the ones no keyboard sends. A
  // key mapped back to nothing keeps empty symbols: it is spare again.
  for (int k = map->max_key_code; k >= map->min_key_code; --k) {
    // A key that drives a modifier is in use even if it has no symbols.
    if (map->map->modmap && map->map->modmap[k]) continue;
    const KeySym* syms = XkbKeySymsPtr(map.get(), k);
    const int count = XkbKeyNumSyms(map.get(), k);
    // This also holds for a key with a symbol count of zero.
    if (std::all_of(syms, syms + count, [](KeySym s) { return s == NoSymbol; }))
      return static_cast<KeyCode>(k);
  }
  return 0;
}

int current_group(Display* display) {
  XkbStateRec state{};
  // If the state cannot be read, the first group is assumed.
  return XkbGetState(display, XkbUseCoreKbd, &state) == Success ? state.group : 0;
}

}  // namespace corvane::platform::gtk
