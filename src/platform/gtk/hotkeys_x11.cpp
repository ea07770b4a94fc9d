#include "platform/gtk/hotkeys_x11.h"

#include "platform/hotkeys.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <memory>
#include <vector>

#include "platform/gtk/keyboard_map.h"
#include "platform/gtk/main_thread.h"

// Xlib defines Status as a macro; ours is a type.
#undef Status

namespace corvane::platform::gtk {
namespace {

using namespace std::chrono_literals;

constexpr unsigned kRelevantMods = ShiftMask | ControlMask | Mod1Mask | Mod4Mask;

struct Grab {
  Hotkey hotkey;
  KeyCode keycode = 0;  // 0 while the keyboard has no such key
  unsigned mods = 0;
  std::vector<unsigned> locks;  // the lock-modifier mixes it was grabbed with
  HotkeyHandler handler;
  bool down = false;
};

// Main thread only.
std::vector<std::shared_ptr<Grab>> grabs;

Display* xdisplay() { return GDK_DISPLAY_XDISPLAY(gdk_display_get_default()); }
Window xroot() { return DefaultRootWindow(xdisplay()); }

unsigned x_mods(std::uint8_t modifiers) {
  unsigned m = 0;
  if (modifiers & kControl) m |= ControlMask;
  if (modifiers & kAlt) m |= Mod1Mask;
  if (modifiers & kShift) m |= ShiftMask;
  if (modifiers & kSuper) m |= Mod4Mask;
  return m;
}

// The lock modifiers a grab must ignore: CapsLock and NumLock, in every mix.
std::vector<unsigned> lock_variants(const KeyboardMap& map) {
  unsigned num = modifiers_of(map, XK_Num_Lock);
  if (!num) num = Mod2Mask;
  return {0, LockMask, num, LockMask | num};
}

void ungrab(const Grab& g) {
  if (!g.keycode) return;
  for (unsigned v : g.locks) XUngrabKey(xdisplay(), g.keycode, g.mods | v, xroot());
}

// Grabs the key in every lock mix; answers the X error, or 0.
int grab(Grab& g, KeyCode keycode, std::vector<unsigned> locks) {
  GdkDisplay* display = gdk_display_get_default();
  gdk_x11_display_error_trap_push(display);
  for (unsigned v : locks)
    XGrabKey(xdisplay(), keycode, g.mods | v, xroot(), False, GrabModeAsync, GrabModeAsync);
  int error = gdk_x11_display_error_trap_pop(display);
  g.keycode = keycode;
  g.locks = std::move(locks);
  if (error) {
    gdk_x11_display_error_trap_push(display);
    ungrab(g);
    gdk_x11_display_error_trap_pop_ignored(display);
    g.keycode = 0;
  }
  return error;
}

// X autorepeat without detectable repeat sends a release and a press with
// the same time stamp; the release then is not real.
bool is_autorepeat_release(const XKeyEvent& release) {
  Display* d = release.display;
  if (XEventsQueued(d, QueuedAfterReading) == 0) return false;
  XEvent next;
  XPeekEvent(d, &next);
  return next.type == KeyPress && next.xkey.keycode == release.keycode &&
         next.xkey.time == release.time;
}

GdkFilterReturn key_filter(GdkXEvent* native, GdkEvent*, gpointer) {
  auto* e = static_cast<XEvent*>(native);
  if (e->type != KeyPress && e->type != KeyRelease) return GDK_FILTER_CONTINUE;
  const XKeyEvent& key = e->xkey;
  std::shared_ptr<Grab> hit;
  for (const auto& g : grabs) {
    if (g->keycode != key.keycode) continue;
    // A release may come after the modifiers are already up.
    if (e->type == KeyPress ? (key.state & kRelevantMods) == g->mods : g->down) hit = g;
    if (hit) break;
  }
  if (!hit) return GDK_FILTER_CONTINUE;
  if (e->type == KeyPress) {
    if (hit->down) return GDK_FILTER_REMOVE;  // repeat of a held key
    hit->down = true;
  } else {
    if (is_autorepeat_release(key)) return GDK_FILTER_REMOVE;
    hit->down = false;
  }
  auto handler = hit->handler;  // the handler may register anew
  handler(e->type == KeyPress ? HotkeyState::Pressed : HotkeyState::Released);
  return GDK_FILTER_REMOVE;
}

Status register_on_main(const Hotkey& hotkey, HotkeyHandler handler) {
  const std::string name = hotkey_text(hotkey);
  // By the key's place on the keyboard, not by the character the layout
  // puts there: a layout without Latin letters still has a B key.
  KeyboardMap map = read_keyboard_map(xdisplay());
  KeyCode code = keycode_for_code(map, hotkey.code);
  if (!code)
    return Status::fail("Failed to register hotkey " + name + ": the keyboard has no such key");
  auto g = std::make_shared<Grab>(Grab{hotkey, 0, x_mods(hotkey.modifiers), {}, handler});
  for (const auto& other : grabs)
    if (other->keycode == code && other->mods == g->mods)
      return Status::fail("Failed to register hotkey " + name + ": it is already registered");
  if (int error = grab(*g, code, lock_variants(map)))
    return Status::fail("Failed to register hotkey " + name +
                        (error == BadAccess ? ": it is already taken by another application"
                                            : ": the X server refused the grab"));
  grabs.push_back(std::move(g));
  return ok_status();
}

// A new keymap can move a key to another keycode (other key numbering) or
// NumLock to another modifier: each hotkey is grabbed again where it now
// is. One that cannot be grabbed there waits, silent, for the next change.
void regrab_for_new_keymap(GdkKeymap*, gpointer) {
  if (grabs.empty()) return;
  KeyboardMap map = read_keyboard_map(xdisplay());
  const std::vector<unsigned> locks = lock_variants(map);
  GdkDisplay* display = gdk_display_get_default();
  for (const auto& g : grabs) {
    KeyCode code = keycode_for_code(map, g->hotkey.code);
    if (code == g->keycode && locks == g->locks) continue;
    gdk_x11_display_error_trap_push(display);
    ungrab(*g);
    gdk_x11_display_error_trap_pop_ignored(display);
    g->keycode = 0;
    g->down = false;
    if (code) grab(*g, code, locks);
  }
}

void unregister_on_main() {
  GdkDisplay* display = gdk_display_get_default();
  gdk_x11_display_error_trap_push(display);
  for (const auto& g : grabs) ungrab(*g);
  // Once this answers the keys are free: another program may grab them next.
  XSync(xdisplay(), False);
  gdk_x11_display_error_trap_pop_ignored(display);
  grabs.clear();
}

struct X11Hotkeys final : Hotkeys {
  Status register_hotkey(const Hotkey& hotkey, HotkeyHandler handler) override {
    auto status = std::make_shared<Status>();
    if (!run_on_main([=] { *status = register_on_main(hotkey, handler); }, 1000ms))
      return Status::fail("Failed to register hotkey " + hotkey_text(hotkey) + ": timed out");
    return *status;
  }
  Status unregister_all() override {
    return run_on_main(unregister_on_main, 1000ms) ? ok_status()
                                                   : Status::fail("unregistering timed out");
  }
};

}  // namespace

void forget_held_hotkeys() {
  for (const auto& g : grabs) g->down = false;
}

void install_hotkeys() {
  static X11Hotkeys facility;
  Bool detectable = False;
  XkbSetDetectableAutoRepeat(xdisplay(), True, &detectable);
  gdk_window_add_filter(gdk_get_default_root_window(), key_filter, nullptr);
  g_signal_connect(gdk_keymap_get_for_display(gdk_display_get_default()), "keys-changed",
                   G_CALLBACK(regrab_for_new_keymap), nullptr);
  set_hotkeys(&facility);
}

}  // namespace corvane::platform::gtk
