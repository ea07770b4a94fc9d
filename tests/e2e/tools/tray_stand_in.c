/* A system tray that shows nothing, for desktops whose tests do not look at
 * the tray: it owns the screen's tray selection, so a program finds a
 * notification area there, and leaves the icons that ask to dock undocked.
 * Prints "ready" once it holds the selection; ends when another tray takes
 * the selection over or when it is told to.
 * With the argument "wait" it only waits (up to a minute) until some tray
 * holds the selection, for a test that starts a real tray first. */
#include <X11/Xlib.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

int main(int argc, char** argv) {
  Display* d = XOpenDisplay(NULL);
  if (!d) {
    fprintf(stderr, "no display\n");
    return 1;
  }
  int screen = DefaultScreen(d);
  char name[32];
  snprintf(name, sizeof name, "_NET_SYSTEM_TRAY_S%d", screen);
  Atom selection = XInternAtom(d, name, False);
  if (argc > 1 && !strcmp(argv[1], "wait")) {
    for (int i = 0; i < 1200; i++, usleep(50000))
      if (XGetSelectionOwner(d, selection) != None) return 0;
    fprintf(stderr, "no tray took %s\n", name);
    return 1;
  }
  Window root = RootWindow(d, screen);
  Window w = XCreateSimpleWindow(d, root, -1, -1, 1, 1, 0, 0, 0);
  XSetSelectionOwner(d, selection, w, CurrentTime);
  if (XGetSelectionOwner(d, selection) != w) {
    fprintf(stderr, "another tray holds %s\n", name);
    return 1;
  }
  /* Tells icons already waiting that a tray has come. */
  XClientMessageEvent m = {0};
  m.type = ClientMessage;
  m.window = root;
  m.message_type = XInternAtom(d, "MANAGER", False);
  m.format = 32;
  m.data.l[0] = CurrentTime;
  m.data.l[1] = (long)selection;
  m.data.l[2] = (long)w;
  XSendEvent(d, root, False, StructureNotifyMask, (XEvent*)&m);
  XFlush(d);
  printf("ready\n");
  fflush(stdout);
  for (;;) {
    XEvent e;
    XNextEvent(d, &e);
    if (e.type == SelectionClear) return 0;
  }
}
