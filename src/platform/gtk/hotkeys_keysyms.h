#pragma once
// Physical key codes of the hotkey text to X keysyms.

#include <X11/X.h>

#include <string_view>

namespace corvane::platform::gtk {

// NoSymbol for a code without an X keysym.
KeySym keysym_for_code(std::string_view code);

}  // namespace corvane::platform::gtk
