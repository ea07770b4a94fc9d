// Time from a press of the popup shortcut to the popup mapped and holding
// the focus, on the running program's display. Each round presses the
// shortcut with XTest, waits for the popup's MapNotify and for
// _NET_ACTIVE_WINDOW to name it, then closes it again.
//
//   popup_latency [rounds]      (DISPLAY names a desktop where the program runs)

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

Window find_named(Display* d, Window w, const char* name) {
  char* got = nullptr;
  if (XFetchName(d, w, &got) && got) {
    bool same = std::strcmp(got, name) == 0;
    XFree(got);
    if (same) return w;
  }
  Window root, parent, *kids = nullptr;
  unsigned n = 0;
  Window found = 0;
  if (XQueryTree(d, w, &root, &parent, &kids, &n)) {
    for (unsigned i = 0; i < n && !found; ++i) found = find_named(d, kids[i], name);
    if (kids) XFree(kids);
  }
  return found;
}

Window active_window(Display* d) {
  static Atom active = XInternAtom(d, "_NET_ACTIVE_WINDOW", False);
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  Window w = 0;
  if (XGetWindowProperty(d, DefaultRootWindow(d), active, 0, 1, False, XA_WINDOW, &type, &format,
                         &count, &after, &data) == Success &&
      data) {
    if (count) w = *reinterpret_cast<Window*>(data);
    XFree(data);
  }
  return w;
}

void press_shortcut(Display* d) {
  KeyCode keys[] = {XKeysymToKeycode(d, XK_Control_L), XKeysymToKeycode(d, XK_Shift_L),
                    XKeysymToKeycode(d, XK_b)};
  for (KeyCode k : keys) XTestFakeKeyEvent(d, k, True, CurrentTime);
  for (int i = 2; i >= 0; --i) XTestFakeKeyEvent(d, keys[i], False, CurrentTime);
  XFlush(d);
}

// Waits until `done` holds, reading events as they come; false on timeout.
template <class Done>
bool wait_until(Display* d, Done done) {
  auto end = Clock::now() + 5s;
  while (!done()) {
    if (Clock::now() > end) return false;
    while (XPending(d)) {
      XEvent e;
      XNextEvent(d, &e);
    }
    std::this_thread::sleep_for(200us);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  int rounds = argc > 1 ? std::atoi(argv[1]) : 20;
  Display* d = XOpenDisplay(nullptr);
  if (!d) return std::fprintf(stderr, "no display\n"), 2;
  Window popup = find_named(d, DefaultRootWindow(d), "Corvane Popup");
  if (!popup) return std::fprintf(stderr, "no popup window\n"), 2;

  std::vector<double> ms;
  for (int i = 0; i < rounds; ++i) {
    auto mapped = [&] {
      XWindowAttributes a;
      return XGetWindowAttributes(d, popup, &a) && a.map_state == IsViewable;
    };
    auto t0 = Clock::now();
    press_shortcut(d);
    if (!wait_until(d, [&] { return mapped() && active_window(d) == popup; }))
      return std::fprintf(stderr, "popup did not open\n"), 1;
    ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    std::this_thread::sleep_for(350ms);  // past the shortcut's debounce
    press_shortcut(d);
    if (!wait_until(d, [&] { return !mapped(); }))
      return std::fprintf(stderr, "popup did not close\n"), 1;
    std::this_thread::sleep_for(350ms);
  }
  std::sort(ms.begin(), ms.end());
  std::printf("popup open to mapped and focused: median %.1f ms, min %.1f, max %.1f (%d rounds)\n",
              ms[ms.size() / 2], ms.front(), ms.back(), rounds);
  return 0;
}
