/*
 * Translates the name of a physical key, such as KeyB or NumpadAdd, into an X keysym without
 * asking the X server or looking at the layout. Letters, digits and function keys are computed as
 * an offset from the first keysym of their run; the remaining names come from a table searched
 * last. A name that matches nowhere ends as NoSymbol, which is zero, so a result can be tested
 * like a boolean.
 */
#include "platform/gtk/hotkeys_keysyms.h"

#include <X11/keysym.h>

#include <string>
#include <utility>

namespace corvane::platform::gtk {
namespace {

// Digits and letters by position in the code, the rest by name.
KeySym numbered(std::string_view code, std::string_view prefix, KeySym first, int count) {
  if (code.substr(0, prefix.size()) != prefix) return NoSymbol;
  std::string_view rest = code.substr(prefix.size());
  // Two digits at most keep n below 100. NumpadAdd leaves "Add" here and is turned away, so that
  // the table can answer for it.
  if (rest.empty() || rest.size() > 2) return NoSymbol;
  int n = 0;
  for (char c : rest) {
    if (c < '0' || c > '9') return NoSymbol;
    n = n * 10 + (c - '0');
  }
  // With first XK_F1 - 1 and count 25, F12 gives XK_F1 + 11, which is XK_F12, while F25 gives
  // NoSymbol.
  return n < count ? first + n : NoSymbol;
}

}  // namespace

KeySym keysym_for_code(std::string_view code) {
  // The length is tested first so that code[3] exists. KeyC gives XK_a + 2, the unshifted XK_c.
  if (code.size() == 4 && code.substr(0, 3) == "Key" && code[3] >= 'A' && code[3] <= 'Z')
    return XK_a + (code[3] - 'A');
  if (KeySym k = numbered(code, "Digit", XK_0, 10)) return k;
  if (KeySym k = numbered(code, "Numpad", XK_KP_0, 10)) return k;
  // F1 to F24: the number counts from 1.
  if (KeySym k = numbered(code, "F", XK_F1 - 1, 25); k != NoSymbol && k != XK_F1 - 1) return k;
  static const std::pair<const char*, KeySym> named[] = {
      {"Space", XK_space},
      {"Enter", XK_Return},
      {"Tab", XK_Tab},
      {"Escape", XK_Escape},
      {"Backspace", XK_BackSpace},
      {"ArrowUp", XK_Up},
      {"ArrowDown", XK_Down},
      {"ArrowLeft", XK_Left},
      {"ArrowRight", XK_Right},
      {"Home", XK_Home},
      {"End", XK_End},
      {"PageUp", XK_Page_Up},
      {"PageDown", XK_Page_Down},
      {"Insert", XK_Insert},
      {"Delete", XK_Delete},
      {"Backquote", XK_grave},
      {"Minus", XK_minus},
      {"Equal", XK_equal},
      {"BracketLeft", XK_bracketleft},
      {"BracketRight", XK_bracketright},
      {"Backslash", XK_backslash},
      {"IntlBackslash", XK_less},
      {"Semicolon", XK_semicolon},
      {"Quote", XK_apostrophe},
      {"Comma", XK_comma},
      {"Period", XK_period},
      {"Slash", XK_slash},
      {"NumpadAdd", XK_KP_Add},
      {"NumpadSubtract", XK_KP_Subtract},
      {"NumpadMultiply", XK_KP_Multiply},
      {"NumpadDivide", XK_KP_Divide},
      {"NumpadDecimal", XK_KP_Decimal},
      {"NumpadEnter", XK_KP_Enter},
      {"NumpadEqual", XK_KP_Equal},
      {"PrintScreen", XK_Print},
      {"ScrollLock", XK_Scroll_Lock},
      {"Pause", XK_Pause},
      {"ContextMenu", XK_Menu},
  };
  for (const auto& [name, sym] : named)
    if (code == name) return sym;
  return NoSymbol;
}

}  // namespace corvane::platform::gtk
