#include "platform/gtk/keys_xtest.h"

#include "platform/synthetic_keys.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <gdk/gdkx.h>

#include <algorithm>
#include <array>
#include <map>
#include <memory>

#include "platform/gtk/hotkeys_x11.h"
#include "platform/gtk/keyboard_map.h"
#include "platform/gtk/main_thread.h"

// Xlib defines Status as a macro; ours is a type.
#undef Status

namespace corvane::platform::gtk {
namespace {

using namespace std::chrono_literals;

// A hold whose next batch never comes ends by itself after this long.
constexpr guint kHoldLimitMs = 1000;

// The keyboard held between batches. Main thread only.
struct Hold {
  bool active = false;
  std::vector<KeyCode> given_up;   // the user's modifiers our releases let go of
  std::map<Key, KeyCode> pressed;  // keys our batches pressed and hold
  guint limit = 0;                 // the source that ends an abandoned hold
};
Hold hold;

// A spare keycode mapped to "v" for a layout without one; main thread only.
KeyCode borrowed = 0;

Display* xdisplay() { return GDK_DISPLAY_XDISPLAY(gdk_display_get_default()); }

// A press uses the first keysym; a release lets go of both sides, since the
// user may hold either.
std::vector<KeySym> keysyms_for(Key key) {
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
      return {XK_v};
  }
  return {};
}

using KeyBits = std::array<char, 32>;

KeyBits key_bits(Display* d) {
  KeyBits keys{};
  XQueryKeymap(d, keys.data());
  return keys;
}

bool is_down(const KeyBits& keys, KeyCode code) { return keys[code / 8] & (1 << (code % 8)); }

void set_down(KeyBits& keys, KeyCode code, bool down) {
  const char bit = static_cast<char>(1 << (code % 8));
  keys[code / 8] = static_cast<char>(down ? keys[code / 8] | bit : keys[code / 8] & ~bit);
}

// Programs bind paste by keysym: Control with a key that types another
// character in this layout pastes nothing. Where no key types "v" in the
// group in use, a spare keycode carries it until `give_back_keys`.
KeyCode v_keycode(Display* d, const KeyboardMap& map) {
  if (KeyCode k = keycode_typing(map, XK_v, current_group(d))) return k;
  KeyCode k = spare_keycode(map);
  if (!k) return 0;
  KeySym syms[] = {XK_v, XK_V};
  XChangeKeyboardMapping(d, k, 2, syms, 1);
  borrowed = k;
  return k;
}

KeyCode press_keycode(Display* d, const KeyboardMap& map, Key key) {
  if (key == Key::V) return v_keycode(d, map);
  auto codes = keycodes_with_keysym(map, keysyms_for(key).front());
  return codes.empty() ? 0 : codes.front();
}

void begin_hold(Display* d) {
  if (hold.active) return;
  // Other programs' requests, the keys of test tools and remote desktops
  // among them, wait until the hold ends.
  XGrabServer(d);
  hold.active = true;
}

void end_hold(Display* d) {
  if (!hold.active) return;
  if (hold.limit) g_source_remove(hold.limit);
  KeyBits keys = key_bits(d);
  for (KeyCode k : hold.given_up)
    if (!is_down(keys, k)) {
      XTestFakeKeyEvent(d, k, True, CurrentTime);
      set_down(keys, k, true);
    }
  XUngrabServer(d);
  XSync(d, False);
  hold = {};
}

gboolean end_abandoned_hold(gpointer) {
  hold.limit = 0;
  end_hold(xdisplay());
  return G_SOURCE_REMOVE;
}

// Lets go of the key: the one our batch pressed, else every key of its kind
// that is down. Answers the keys it let go of that our batches had not
// pressed: the user's.
std::vector<KeyCode> release(Display* d, const KeyboardMap& map, Key key, KeyBits& keys) {
  std::vector<KeyCode> codes;
  auto ours = hold.pressed.find(key);
  if (ours != hold.pressed.end()) {
    codes.push_back(ours->second);
  } else {
    for (KeySym sym : keysyms_for(key))
      for (KeyCode k : keycodes_with_keysym(map, sym)) codes.push_back(k);
  }
  std::vector<KeyCode> users;
  for (KeyCode k : codes) {
    // Releasing a key that is up would only send a stray event.
    if (!is_down(keys, k)) continue;
    XTestFakeKeyEvent(d, k, False, CurrentTime);
    set_down(keys, k, false);
    if (ours == hold.pressed.end()) users.push_back(k);
  }
  if (ours != hold.pressed.end()) hold.pressed.erase(ours);
  return users;
}

Status send_on_main(const std::vector<KeyRecord>& batch, KeyHold how) {
  Display* d = xdisplay();
  int event_base, error_base, major, minor;
  if (!XTestQueryExtension(d, &event_base, &error_base, &major, &minor))
    return Status::fail("the X server has no XTest extension");
  begin_hold(d);
  // While a hotkey's key is held its passive grab is an active keyboard
  // grab, and injected keys would come back to us. Once it is gone the
  // key's release goes to the focused window.
  XUngrabKeyboard(d, CurrentTime);
  forget_held_hotkeys();
  KeyboardMap map = read_keyboard_map(d);
  KeyBits keys = key_bits(d);
  Status status = ok_status();
  std::vector<KeyCode> released;
  for (const auto& record : batch) {
    if (!record.down) {
      auto users = release(d, map, record.key, keys);
      if (record.key != Key::V) released.insert(released.end(), users.begin(), users.end());
      continue;
    }
    KeyCode k = press_keycode(d, map, record.key);
    if (!k) {
      status = Status::fail("the keyboard has no key for a synthetic keystroke");
      continue;
    }
    XTestFakeKeyEvent(d, k, True, CurrentTime);
    set_down(keys, k, true);
    hold.pressed[record.key] = k;
  }
  // A release takes only on a key pressed through the same virtual device
  // (XTest): one held on a real keyboard stays down, and is not ours to
  // press again.
  keys = key_bits(d);
  for (KeyCode k : released)
    if (!is_down(keys, k)) hold.given_up.push_back(k);
  if (how == KeyHold::UntilNextBatch) {
    if (!hold.limit) hold.limit = g_timeout_add(kHoldLimitMs, end_abandoned_hold, nullptr);
  } else {
    end_hold(d);
  }
  return status;
}

void give_back_on_main() {
  if (!borrowed) return;
  Display* d = xdisplay();
  // A new layout may have mapped the key meanwhile: then it is not ours.
  auto still_v = keycodes_with_keysym(read_keyboard_map(d), XK_v);
  if (std::find(still_v.begin(), still_v.end(), borrowed) != still_v.end()) {
    KeySym none[] = {NoSymbol, NoSymbol};
    XChangeKeyboardMapping(d, borrowed, 2, none, 1);
    XSync(d, False);
  }
  borrowed = 0;
}

struct XTestKeys final : SyntheticKeys {
  Status send(const std::vector<KeyRecord>& batch, KeyHold how) override {
    auto status = std::make_shared<Status>();
    if (!run_on_main([=] { *status = send_on_main(batch, how); }, 1000ms))
      return Status::fail("synthetic input timed out");
    return *status;
  }
  void give_back_keys() override { run_on_main(give_back_on_main, 1000ms); }
};

}  // namespace

void install_synthetic_keys() {
  static XTestKeys facility;
  set_synthetic_keys(&facility);
}

}  // namespace corvane::platform::gtk
