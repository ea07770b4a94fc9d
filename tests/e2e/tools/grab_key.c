/* Another application that holds a global key combination, as a desktop
 * tool would: grabs KEY with MODIFIERS on the root window (with and without
 * Caps Lock and Num Lock), prints "ready" and keeps the grab until its
 * standard input closes.
 * Usage: corvane_grab_key KEYSYM [ctrl] [alt] [shift] [super] */
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

int main(int argc, char** argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: corvane_grab_key KEYSYM [ctrl] [alt] [shift] [super]\n");
    return 2;
  }
  Display* d = XOpenDisplay(NULL);
  if (!d) {
    fprintf(stderr, "no display\n");
    return 1;
  }
  KeySym sym = XStringToKeysym(argv[1]);
  KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(d, sym);
  if (!code) {
    fprintf(stderr, "no key %s\n", argv[1]);
    return 1;
  }
  unsigned mods = 0;
  for (int i = 2; i < argc; i++) {
    if (!strcmp(argv[i], "ctrl")) mods |= ControlMask;
    if (!strcmp(argv[i], "alt")) mods |= Mod1Mask;
    if (!strcmp(argv[i], "shift")) mods |= ShiftMask;
    if (!strcmp(argv[i], "super")) mods |= Mod4Mask;
  }
  const unsigned locks[] = {0, LockMask, Mod2Mask, LockMask | Mod2Mask};
  for (unsigned i = 0; i < 4; i++)
    XGrabKey(d, code, mods | locks[i], DefaultRootWindow(d), False, GrabModeAsync, GrabModeAsync);
  XSync(d, False);
  printf("ready\n");
  fflush(stdout);
  char buf[64];
  while (read(0, buf, sizeof buf) > 0) {
  }
  XCloseDisplay(d);
  return 0;
}
