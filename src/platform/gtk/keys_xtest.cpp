#include "platform/gtk/keys_xtest.h"

#include "platform/synthetic_keys.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <gdk/gdkx.h>

#include <array>
#include <memory>

#include "platform/gtk/hotkeys_x11.h"
#include "platform/gtk/main_thread.h"

// Xlib defines Status as a macro; ours is a type.
#undef Status

namespace corvane::platform::gtk {
namespace {

using namespace std::chrono_literals;

// A press uses the first keysym; a release lets go of both sides, since the
// user may hold either.
std::array<KeySym, 2> keysyms_for(Key key) {
  switch (key) {
    case Key::Shift:
      return {XK_Shift_L, XK_Shift_R};
    case Key::Control:
      return {XK_Control_L, XK_Control_R};
    case Key::Alt:
      return {XK_Alt_L, XK_Alt_R};
    case Key::Super:
      return {XK_Super_L, XK_Super_R};
    case Key::V:
      return {XK_v, NoSymbol};
  }
  return {NoSymbol, NoSymbol};
}

bool is_down(const char keys[32], KeyCode code) { return keys[code / 8] & (1 << (code % 8)); }

Status send_on_main(const std::vector<KeyRecord>& batch) {
  Display* d = GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
  int event_base, error_base, major, minor;
  if (!XTestQueryExtension(d, &event_base, &error_base, &major, &minor))
    return Status::fail("the X server has no XTest extension");
  // While a hotkey's key is held its passive grab is an active keyboard
  // grab, and injected keys would come back to us. Once it is gone the
  // key's release goes to the focused window.
  XUngrabKeyboard(d, CurrentTime);
  forget_held_hotkeys();
  char keys[32];
  XQueryKeymap(d, keys);
  for (const auto& record : batch) {
    for (KeySym sym : keysyms_for(record.key)) {
      KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(d, sym);
      if (!code) continue;
      // Releasing a key that is up would only send a stray event.
      if (record.down || is_down(keys, code)) {
        XTestFakeKeyEvent(d, code, record.down ? True : False, CurrentTime);
        keys[code / 8] = static_cast<char>(record.down ? keys[code / 8] | (1 << (code % 8))
                                                       : keys[code / 8] & ~(1 << (code % 8)));
      }
      if (record.down) break;
    }
  }
  XSync(d, False);
  return ok_status();
}

struct XTestKeys final : SyntheticKeys {
  Status send(const std::vector<KeyRecord>& batch) override {
    auto status = std::make_shared<Status>();
    if (!run_on_main([=] { *status = send_on_main(batch); }, 1000ms))
      return Status::fail("synthetic input timed out");
    return *status;
  }
};

}  // namespace

void install_synthetic_keys() {
  static XTestKeys facility;
  set_synthetic_keys(&facility);
}

}  // namespace corvane::platform::gtk
