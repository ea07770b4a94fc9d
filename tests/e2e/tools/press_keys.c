/* A person at the keyboard, key by key: presses and releases physical keys
 * by their keycodes through XTest, with the person's own pauses between
 * them, whatever the layout makes of the keys (xdotool types characters,
 * and maps keys of its own for those the layout lacks).
 *
 *   corvane_press_keys STEP...
 *
 * A step is dN (key N down), uN (key N up) or wN (a pause of N ms). Prints
 * "done" once the server has taken every key. */
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

static void pause_ms(long ms) {
  struct timespec t = {ms / 1000, (ms % 1000) * 1000000L};
  while (nanosleep(&t, &t) != 0) {
  }
}

int main(int argc, char** argv) {
  Display* d = XOpenDisplay(NULL);
  if (!d) {
    fprintf(stderr, "no display\n");
    return 2;
  }
  for (int i = 1; i < argc; ++i) {
    char kind = argv[i][0];
    long n = strtol(argv[i] + 1, NULL, 10);
    if (kind == 'w') {
      pause_ms(n);
    } else if ((kind == 'd' || kind == 'u') && n >= 8 && n <= 255) {
      XTestFakeKeyEvent(d, (unsigned)n, kind == 'd', CurrentTime);
      /* Sent at once, as a keyboard would; the server may hold it back. */
      XFlush(d);
    } else {
      fprintf(stderr, "unknown step %s\n", argv[i]);
      return 2;
    }
  }
  XSync(d, False);
  puts("done");
  XCloseDisplay(d);
  return 0;
}
