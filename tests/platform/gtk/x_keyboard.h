#pragma once
// Keys pressed by their keycodes, as a keyboard sends them whatever the
// layout, through XTest on a connection of their own: another client, as
// the server sees a person at the keyboard in these tests. And layouts
// switched with setxkbmap while the program runs.

#include <string>
#include <vector>

struct _XDisplay;  // Xlib's Display

namespace corvane::testing {

using Keycode = unsigned char;

// Keycodes of physical keys on the server's evdev numbering.
namespace keycode {
constexpr Keycode kControl = 37, kShift = 50, kAlt = 64;
constexpr Keycode kQ = 24, kA = 38, kB = 56, kV = 55, kArrowUp = 111;
}  // namespace keycode

struct OtherKeyboard {
  ::_XDisplay* display;
  OtherKeyboard();
  ~OtherKeyboard();
  OtherKeyboard(const OtherKeyboard&) = delete;
  OtherKeyboard& operator=(const OtherKeyboard&) = delete;
  // Queued and sent without waiting for the server, which may hold them
  // back while another client has it to itself.
  void press(Keycode k);
  void release(Keycode k);
  // The keys down in order, then up in reverse, and waits for the server.
  void tap(const std::vector<Keycode>& chord);
};

// Runs setxkbmap with `args` and comes back once this program has seen the
// new keymap (its hotkeys have been grabbed again by then).
void set_layout(const std::vector<std::string>& args);

}  // namespace corvane::testing
