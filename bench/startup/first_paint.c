/* Watches the screen for a window's first paint, for the start-up benchmark.
 *
 *   first_paint <window title> [timeout ms]
 *
 * Waits for a viewable window of that exact title, then polls the screen
 * inside its rectangle until it holds more than one flat colour (the root is
 * one colour and the windows are transparent until their page paints).
 * Prints "mapped <ms>" and "painted <ms>", wall clock in ms since 1970.   */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

static double now_ms(void) {
  struct timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

static void nap(void) {
  struct timespec ts = {0, 2 * 1000 * 1000};
  nanosleep(&ts, NULL);
}

static Window find(Display* d, Window w, const char* title) {
  char* name = NULL;
  if (XFetchName(d, w, &name) && name) {
    int same = strcmp(name, title) == 0;
    XFree(name);
    XWindowAttributes a;
    if (same && XGetWindowAttributes(d, w, &a) && a.map_state == IsViewable) return w;
  }
  Window root, parent, *kids = NULL;
  unsigned n = 0;
  Window hit = 0;
  if (XQueryTree(d, w, &root, &parent, &kids, &n)) {
    for (unsigned i = 0; i < n && !hit; i++) hit = find(d, kids[i], title);
    if (kids) XFree(kids);
  }
  return hit;
}

static int flat(XImage* img) {
  unsigned long lo = ~0ul, hi = 0;
  for (int y = 0; y < img->height; y += 2) {
    for (int x = 0; x < img->width; x += 2) {
      unsigned long p = XGetPixel(img, x, y);
      unsigned long g = ((p >> 16 & 255) + (p >> 8 & 255) + (p & 255)) / 3;
      if (g < lo) lo = g;
      if (g > hi) hi = g;
    }
  }
  return hi - lo <= 40;
}

/* A window that goes away or moves off screen mid-poll is simply polled again. */
static int ignore_errors(Display* d, XErrorEvent* e) {
  (void)d;
  (void)e;
  return 0;
}

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  XSetErrorHandler(ignore_errors);
  double deadline = now_ms() + (argc > 2 ? atof(argv[2]) : 30000);
  Display* d = XOpenDisplay(NULL);
  if (!d) return 1;
  Window root = DefaultRootWindow(d);
  Window w = 0;
  while (!(w = find(d, root, argv[1]))) {
    if (now_ms() > deadline) return 3;
    nap();
  }
  printf("mapped %.3f\n", now_ms());
  fflush(stdout);
  for (;;) {
    XWindowAttributes a;
    int x, y;
    Window child;
    if (XGetWindowAttributes(d, w, &a) && XTranslateCoordinates(d, w, root, 0, 0, &x, &y, &child) &&
        a.width > 0) {
      XImage* img = XGetImage(d, root, x, y, a.width, a.height, AllPlanes, ZPixmap);
      if (img) {
        int done = !flat(img);
        XDestroyImage(img);
        if (done) break;
      }
    }
    if (now_ms() > deadline) return 4;
    nap();
  }
  printf("painted %.3f\n", now_ms());
  return 0;
}
