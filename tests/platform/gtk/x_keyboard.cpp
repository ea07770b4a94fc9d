/*
 * Sends fake key events through XTest on a separate X connection, and switches keyboard layouts by
 * running setxkbmap. A process-wide counter of keymap changes tells set_layout when the new layout
 * has come through this program's own main loop, so the wait depends on that loop being pumped.
 */
#include "x_keyboard.h"

#include <gdk/gdk.h>
#include <gtest/gtest.h>

#include <atomic>

#include "x_session.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace corvane::testing {
namespace {

std::atomic<int> keymap_changes{0};

// The static flag keeps this to one handler; a second would count each change twice.
void count_keymap_changes() {
  static bool connected = false;
  if (connected) return;
  connected = true;
  // Connected after the hotkey facility's own handler, so it runs after it.
  g_signal_connect(gdk_keymap_get_for_display(gdk_display_get_default()), "keys-changed",
                   G_CALLBACK(+[](GdkKeymap*, gpointer) { ++keymap_changes; }), nullptr);
}

}  // namespace

OtherKeyboard::OtherKeyboard() : display(XOpenDisplay(nullptr)) {}

OtherKeyboard::~OtherKeyboard() {
  if (display) XCloseDisplay(display);
}

void OtherKeyboard::press(Keycode k) {
  XTestFakeKeyEvent(display, k, True, CurrentTime);
  XFlush(display);
}

void OtherKeyboard::release(Keycode k) {
  XTestFakeKeyEvent(display, k, False, CurrentTime);
  XFlush(display);
}

void OtherKeyboard::tap(const std::vector<Keycode>& chord) {
  for (Keycode k : chord) XTestFakeKeyEvent(display, k, True, CurrentTime);
  for (auto k = chord.rbegin(); k != chord.rend(); ++k)
    XTestFakeKeyEvent(display, *k, False, CurrentTime);
  XSync(display, False);
}

void set_layout(const std::vector<std::string>& args) {
  count_keymap_changes();
  // Read before setxkbmap starts: run pumps the main loop, so the change may already be counted
  // when it returns.
  const int before = keymap_changes;
  std::vector<std::string> argv = {"setxkbmap"};
  argv.insert(argv.end(), args.begin(), args.end());
  ASSERT_EQ(run(argv).exit_status, 0);
  EXPECT_TRUE(pump_until([&] { return keymap_changes > before; }))
      << "the program never saw the new keymap";
}

}  // namespace corvane::testing
