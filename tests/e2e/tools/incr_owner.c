/* Another application that hands its text out only in incremental (INCR)
 * transfers, and can misbehave while doing so: claim any size up front,
 * send without end, or trickle its chunks slowly. Transfers under way go on
 * after another owner takes the clipboard, as the X conventions ask, so a
 * transfer that never ends keeps this program running until it is killed.
 * Prints "ready" once it owns the clipboard and "sending" when a transfer
 * of its text starts.
 * Usage: corvane_incr_owner [--text TEXT] [--claim BYTES] [--chunk BYTES]
 *                           [--delay MS] [--endless] */
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#define MAX_TRANSFERS 32

struct transfer {
  int used;
  Window requestor;
  Atom property;
  Atom type;
  size_t sent; /* bytes of the text sent so far (endless: wraps) */
  unsigned long long total;
  int may_send;         /* the requestor deleted the last value */
  long long send_at_ms; /* not before this time */
  int finished;         /* the closing empty value was sent */
};

static const char* text = "a text handed out incrementally";
static unsigned long long claim;
static int claim_given;
static size_t chunk = 64 * 1024;
static long delay_ms;
static int endless;
static struct transfer transfers[MAX_TRANSFERS];

static long long now_ms(void) {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return (long long)ts.tv_sec * 1000 + ts.tv_nsec / 1000000;
}

static int active_transfers(void) {
  int n = 0;
  for (int i = 0; i < MAX_TRANSFERS; ++i) n += transfers[i].used;
  return n;
}

static void notify(Display* d, XSelectionRequestEvent* req, Atom property) {
  XEvent ev;
  memset(&ev, 0, sizeof ev);
  ev.xselection.type = SelectionNotify;
  ev.xselection.requestor = req->requestor;
  ev.xselection.selection = req->selection;
  ev.xselection.target = req->target;
  ev.xselection.property = property;
  ev.xselection.time = req->time;
  XSendEvent(d, req->requestor, False, 0, &ev);
}

static void start_transfer(Display* d, XSelectionRequestEvent* req, Atom incr) {
  struct transfer* t = NULL;
  for (int i = 0; i < MAX_TRANSFERS && !t; ++i)
    if (!transfers[i].used) t = &transfers[i];
  if (!t) {
    notify(d, req, None);
    return;
  }
  memset(t, 0, sizeof *t);
  t->used = 1;
  t->requestor = req->requestor;
  t->property = req->property;
  t->type = req->target;
  t->total = strlen(text);
  XSelectInput(d, req->requestor, PropertyChangeMask);
  /* The claimed size is a 32-bit number on the wire. */
  long bound = (long)(claim_given ? claim : t->total);
  XChangeProperty(d, req->requestor, req->property, incr, 32, PropModeReplace,
                  (unsigned char*)&bound, 1);
  notify(d, req, req->property);
  printf("sending\n");
  fflush(stdout);
}

static void send_chunk(Display* d, struct transfer* t) {
  static char* buf;
  static size_t buf_size;
  const size_t len = strlen(text);
  size_t n = 0;
  if (endless) {
    n = chunk;
  } else if (t->sent < t->total) {
    n = t->total - t->sent < chunk ? t->total - t->sent : chunk;
  }
  if (n > buf_size) {
    buf = realloc(buf, n);
    buf_size = n;
  }
  for (size_t i = 0; i < n; ++i) buf[i] = text[(t->sent + i) % len];
  XChangeProperty(d, t->requestor, t->property, t->type, 8, PropModeReplace, (unsigned char*)buf,
                  (int)n);
  t->sent += n;
  t->may_send = 0;
  if (n == 0) t->finished = 1;
}

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (!strcmp(argv[i], "--endless")) {
      endless = 1;
    } else if (i + 1 < argc && !strcmp(argv[i], "--text")) {
      text = argv[++i];
    } else if (i + 1 < argc && !strcmp(argv[i], "--claim")) {
      claim = strtoull(argv[++i], NULL, 10);
      claim_given = 1;
    } else if (i + 1 < argc && !strcmp(argv[i], "--chunk")) {
      chunk = strtoul(argv[++i], NULL, 10);
    } else if (i + 1 < argc && !strcmp(argv[i], "--delay")) {
      delay_ms = strtol(argv[++i], NULL, 10);
    } else {
      fprintf(stderr,
              "usage: %s [--text TEXT] [--claim BYTES] [--chunk BYTES] [--delay MS] [--endless]\n",
              argv[0]);
      return 2;
    }
  }
  if (!*text || chunk == 0) return 2;
  Display* d = XOpenDisplay(NULL);
  if (!d) {
    fprintf(stderr, "cannot open the display\n");
    return 1;
  }
  Atom clipboard = XInternAtom(d, "CLIPBOARD", False);
  Atom targets = XInternAtom(d, "TARGETS", False);
  Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
  Atom incr = XInternAtom(d, "INCR", False);
  Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
  XSetSelectionOwner(d, clipboard, w, CurrentTime);
  if (XGetSelectionOwner(d, clipboard) != w) {
    fprintf(stderr, "the clipboard cannot be owned\n");
    return 1;
  }
  printf("ready\n");
  fflush(stdout);
  int owner = 1;
  for (;;) {
    while (XPending(d) > 0) {
      XEvent ev;
      XNextEvent(d, &ev);
      if (ev.type == SelectionClear) {
        owner = 0;
      } else if (ev.type == SelectionRequest) {
        XSelectionRequestEvent* req = &ev.xselectionrequest;
        if (req->property == None) {
          notify(d, req, None);
        } else if (req->target == targets) {
          Atom list[] = {targets, utf8};
          XChangeProperty(d, req->requestor, req->property, XA_ATOM, 32, PropModeReplace,
                          (unsigned char*)list, 2);
          notify(d, req, req->property);
        } else if (req->target == utf8 && owner) {
          start_transfer(d, req, incr);
        } else {
          notify(d, req, None);
        }
      } else if (ev.type == PropertyNotify && ev.xproperty.state == PropertyDelete) {
        for (int i = 0; i < MAX_TRANSFERS; ++i) {
          struct transfer* t = &transfers[i];
          if (!t->used || t->requestor != ev.xproperty.window || t->property != ev.xproperty.atom)
            continue;
          if (t->finished) {
            t->used = 0;
          } else {
            t->may_send = 1;
            t->send_at_ms = now_ms() + delay_ms;
          }
        }
      }
    }
    if (!owner && active_transfers() == 0) return 0;
    long long wait = -1;
    for (int i = 0; i < MAX_TRANSFERS; ++i) {
      struct transfer* t = &transfers[i];
      if (!t->used || !t->may_send) continue;
      long long left = t->send_at_ms - now_ms();
      if (left <= 0) {
        send_chunk(d, t);
        left = -1;
      } else if (wait < 0 || left < wait) {
        wait = left;
      }
    }
    XFlush(d);
    if (XPending(d) > 0) continue;
    struct pollfd fd = {ConnectionNumber(d), POLLIN, 0};
    poll(&fd, 1, (int)wait);
  }
}
