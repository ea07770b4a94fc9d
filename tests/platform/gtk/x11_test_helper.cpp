// Another X client for the desktop tests:
//   text-field           a window with a text entry; prints "focused" and
//                        "text:<content>" on every change
//   secret-owner <text>  owns the clipboard with a text marked secret the way
//                        password managers mark it; prints "owned"
//   grab                 tries to grab Control+Shift+B; prints "grabbed" or "taken"
//   silent-owner         owns the clipboard and never answers a request; prints "owned"
//   incr-owner <bytes> <pause-ms>
//                        owns the clipboard with a text of <bytes> digits sent
//                        in 64 KiB increments, pausing <pause-ms> after the
//                        first one of the first transfer; prints "owned" when
//                        it owns the clipboard and "sent" after each complete
//                        transfer, and takes the clipboard again after the first
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <gtk/gtk.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

namespace {

void say(const std::string& line) {
  // Output to a pipe is buffered in blocks; without the flush, a test waiting for a line could
  // wait until this process ends.
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

int text_field() {
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkWidget* entry = gtk_entry_new();
  gtk_container_add(GTK_CONTAINER(window), entry);
  gtk_window_set_default_size(GTK_WINDOW(window), 400, 60);
  // The unary plus turns the lambda into a plain function pointer, which G_CALLBACK can cast.
  g_signal_connect(entry, "changed", G_CALLBACK(+[](GtkEditable* e, gpointer) {
                     say(std::string("text:") + gtk_entry_get_text(GTK_ENTRY(e)));
                   }),
                   nullptr);
  g_signal_connect(window, "focus-in-event", G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer) {
                     say("focused");
                     return FALSE;
                   }),
                   nullptr);
  // Focus is requested after mapping because X refuses input focus to a window that is not
  // viewable. Returning FALSE lets the remaining handlers run.
  g_signal_connect(window, "map-event", G_CALLBACK(+[](GtkWidget* w, GdkEvent*, gpointer) {
                     gtk_window_present(GTK_WINDOW(w));
                     gdk_window_focus(gtk_widget_get_window(w), GDK_CURRENT_TIME);
                     return FALSE;
                   }),
                   nullptr);
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}

// Kept global because GTK asks for the data later, through a callback that cannot capture.
std::string secret_text;

int secret_owner(const char* text) {
  secret_text = text;
  // The last number of an entry is the info value handed to the callback: 0 asks for the text, 1
  // for the password manager hint.
  static const GtkTargetEntry targets[] = {
      {const_cast<gchar*>("UTF8_STRING"), 0, 0},
      {const_cast<gchar*>("text/plain;charset=utf-8"), 0, 0},
      {const_cast<gchar*>("x-kde-passwordManagerHint"), 0, 1},
  };
  // The first callback runs per request; the second runs when the clipboard is lost and ends the
  // main loop, and with it the process.
  gtk_clipboard_set_with_data(
      gtk_clipboard_get(GDK_SELECTION_CLIPBOARD), targets, 3,
      [](GtkClipboard*, GtkSelectionData* data, guint info, gpointer) {
        if (info == 1)
          gtk_selection_data_set(data, gtk_selection_data_get_target(data), 8,
                                 reinterpret_cast<const guchar*>("secret"), 6);
        else
          gtk_selection_data_set_text(data, secret_text.c_str(), -1);
      },
      [](GtkClipboard*, gpointer) { gtk_main_quit(); }, nullptr);
  say("owned");
  gtk_main();
  return 0;
}

bool taken = false;

int grab() {
  Display* d = XOpenDisplay(nullptr);
  if (!d) return 2;
  // Xlib's default handler would end the process on BadAccess, the error for a key combination
  // another client has already grabbed.
  XSetErrorHandler([](Display*, XErrorEvent* e) {
    if (e->error_code == BadAccess) taken = true;
    return 0;
  });
  XGrabKey(d, XKeysymToKeycode(d, XK_b), ControlMask | ShiftMask, DefaultRootWindow(d), False,
           GrabModeAsync, GrabModeAsync);
  // XGrabKey gets no reply, so a refusal arrives later as an error. The round trip makes sure the
  // handler has run before the flag is read.
  XSync(d, False);
  say(taken ? "taken" : "grabbed");
  // The grab lasts as long as the connection, so the process stays alive and drains events until
  // it is killed.
  for (;;) {
    XEvent e;
    XNextEvent(d, &e);
  }
}

int silent_owner() {
  Display* d = XOpenDisplay(nullptr);
  if (!d) return 2;
  // The window is never mapped; it exists because a selection owner has to be a window.
  Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
  XSetSelectionOwner(d, XInternAtom(d, "CLIPBOARD", False), w, CurrentTime);
  XSync(d, False);
  say("owned");
  for (;;) {
    XEvent e;
    XNextEvent(d, &e);
    if (e.type == SelectionClear) return 0;
  }
}

// Waits for the requestor to delete `property` on `window`.
void wait_for_delete(Display* d, Window window, Atom property) {
  // Writing the property raises PropertyNotify too, with the state PropertyNewValue. Without the
  // test for PropertyDelete, the sender would take its own write for the requestor's deletion and
  // overwrite unread data.
  for (;;) {
    XEvent e;
    XNextEvent(d, &e);
    if (e.type == PropertyNotify && e.xproperty.window == window && e.xproperty.atom == property &&
        e.xproperty.state == PropertyDelete)
      return;
  }
}

int incr_owner(std::size_t size, int pause_ms) {
  Display* d = XOpenDisplay(nullptr);
  if (!d) return 2;
  Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
  const Atom clipboard = XInternAtom(d, "CLIPBOARD", False);
  const Atom targets = XInternAtom(d, "TARGETS", False);
  const Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
  const Atom incr = XInternAtom(d, "INCR", False);
  std::string text(size, '0');
  // Repeating digits make lost or reordered data visible: a size of 12 gives "012345678901".
  for (std::size_t i = 0; i < size; ++i) text[i] = char('0' + i % 10);
  auto own = [&] {
    XSetSelectionOwner(d, clipboard, w, CurrentTime);
    XSync(d, False);
    say("owned");
  };
  own();
  for (int transfers = 0;;) {
    XEvent e;
    XNextEvent(d, &e);
    if (e.type == SelectionClear) return 0;
    if (e.type != SelectionRequest) continue;
    // This refers into e, which stays untouched during the transfer because wait_for_delete reads
    // into an event of its own.
    const XSelectionRequestEvent& r = e.xselectionrequest;
    XSelectionEvent reply{};
    reply.type = SelectionNotify;
    reply.display = d;
    reply.requestor = r.requestor;
    reply.selection = r.selection;
    reply.target = r.target;
    reply.time = r.time;
    reply.property = r.property;
    if (r.target == targets) {
      Atom list[] = {targets, utf8};
      XChangeProperty(d, r.requestor, r.property, XA_ATOM, 32, PropModeReplace,
                      reinterpret_cast<unsigned char*>(list), 2);
    } else if (r.target != utf8) {
      // A reply with no property tells the requestor that the target is refused.
      reply.property = None;
    }
    if (r.target != utf8) {
      XSendEvent(d, r.requestor, False, 0, reinterpret_cast<XEvent*>(&reply));
      XFlush(d);
      continue;
    }
    // Selected before the transfer is announced, or the requestor's first deletion could go unseen
    // and the wait below would never end.
    XSelectInput(d, r.requestor, PropertyChangeMask);
    // The INCR property carries a lower bound on the size, and Xlib takes items of format 32 as
    // longs.
    long bound = long(size);
    XChangeProperty(d, r.requestor, r.property, incr, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&bound), 1);
    XSendEvent(d, r.requestor, False, 0, reinterpret_cast<XEvent*>(&reply));
    XFlush(d);
    constexpr std::size_t kChunk = 64 << 10;
    // The first wait is for the deletion of the INCR property, later ones for that of the previous
    // chunk. A size of 100000 goes out as 65536, 34464 and 0 bytes; the empty write marks the end,
    // so it must happen before the break.
    for (std::size_t offset = 0;;) {
      wait_for_delete(d, r.requestor, r.property);
      // The pause falls after the requestor has taken a full first chunk and before the next
      // write. A text shorter than 65536 bytes never reaches this offset and is sent without a
      // pause.
      if (transfers == 0 && offset == kChunk)
        std::this_thread::sleep_for(std::chrono::milliseconds(pause_ms));
      const std::size_t n = std::min(kChunk, size - offset);
      XChangeProperty(d, r.requestor, r.property, utf8, 8, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(text.data() + offset), int(n));
      XFlush(d);
      if (n == 0) break;
      offset += n;
    }
    XSelectInput(d, r.requestor, NoEventMask);
    say("sent");
    // The same window takes the selection again, so this client gets no SelectionClear and goes on
    // serving requests. "owned" is printed a second time, after the first "sent".
    if (++transfers == 1) own();
  }
}

}  // namespace

int main(int argc, char** argv) {
  // These three modes open their own Xlib connection and are handled before gtk_init. With too few
  // arguments a mode falls through to the usage text and exit status 2.
  if (argc >= 2 && std::strcmp(argv[1], "grab") == 0) return grab();
  if (argc >= 2 && std::strcmp(argv[1], "silent-owner") == 0) return silent_owner();
  if (argc >= 4 && std::strcmp(argv[1], "incr-owner") == 0)
    return incr_owner(std::stoul(argv[2]), std::stoi(argv[3]));
  gtk_init(&argc, &argv);
  if (argc >= 2 && std::strcmp(argv[1], "text-field") == 0) return text_field();
  if (argc >= 3 && std::strcmp(argv[1], "secret-owner") == 0) return secret_owner(argv[2]);
  std::fprintf(
      stderr,
      "usage: %s text-field | secret-owner TEXT | grab | silent-owner | incr-owner BYTES MS\n",
      argv[0]);
  return 2;
}
