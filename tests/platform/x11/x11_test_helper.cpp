// Another X client for the desktop tests:
//   text-field           a window with a text entry; prints "focused" and
//                        "text:<content>" on every change
//   secret-owner <text>  owns the clipboard with a text marked secret the way
//                        password managers mark it; prints "owned"
//   grab                 tries to grab Control+Shift+B; prints "grabbed" or "taken"
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <gtk/gtk.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Output to a pipe is buffered in blocks; without the flush, a parent waiting for the line would
// not see it while this process sits in its event loop.
void say(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

// Nothing here quits the main loop, so the process runs until it is ended from outside.
int text_field() {
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkWidget* entry = gtk_entry_new();
  gtk_container_add(GTK_CONTAINER(window), entry);
  gtk_window_set_default_size(GTK_WINDOW(window), 400, 60);
  // The whole content is printed each time, not the inserted part: typing "ab" gives "text:a" and
  // then "text:ab".
  g_signal_connect(entry, "changed", G_CALLBACK(+[](GtkEditable* e, gpointer) {
                     say(std::string("text:") + gtk_entry_get_text(GTK_ENTRY(e)));
                   }),
                   nullptr);
  g_signal_connect(window, "focus-in-event", G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer) {
                     say("focused");
                     // FALSE lets GTK's own focus handling run as well, which the entry needs to
                     // receive keys.
                     return FALSE;
                   }),
                   nullptr);
  // Focus is requested once the window is mapped, since X rejects input focus for a window that is
  // not viewable.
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

// Kept outside the function because GTK asks for the data later, on each request, through a
// callback that captures nothing.
std::string secret_text;

int secret_owner(const char* text) {
  secret_text = text;
  // The last number of an entry comes back as info in the callback: 0 for the two text forms, 1
  // for the hint.
  static const GtkTargetEntry targets[] = {
      {const_cast<gchar*>("UTF8_STRING"), 0, 0},
      {const_cast<gchar*>("text/plain;charset=utf-8"), 0, 0},
      {const_cast<gchar*>("x-kde-passwordManagerHint"), 0, 1},
  };
  // The second callback runs when another client takes the clipboard; it ends the main loop, and
  // with it the process.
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
  // Xlib's default handler would end the process. The server reports BadAccess when another client
  // already holds the same grab.
  XSetErrorHandler([](Display*, XErrorEvent* e) {
    if (e->error_code == BadAccess) taken = true;
    return 0;
  });
  XGrabKey(d, XKeysymToKeycode(d, XK_b), ControlMask | ShiftMask, DefaultRootWindow(d), False,
           GrabModeAsync, GrabModeAsync);
  // XGrabKey returns before the server has judged it; the round trip ensures that any error has
  // reached the handler before taken is read.
  XSync(d, False);
  say(taken ? "taken" : "grabbed");
  // The grab lasts as long as this connection, so the process stays and discards its events.
  for (;;) {
    XEvent e;
    XNextEvent(d, &e);
  }
}

}  // namespace

int main(int argc, char** argv) {
  // Handled before gtk_init because this mode opens its own display connection and needs no
  // toolkit.
  if (argc >= 2 && std::strcmp(argv[1], "grab") == 0) return grab();
  gtk_init(&argc, &argv);
  if (argc >= 2 && std::strcmp(argv[1], "text-field") == 0) return text_field();
  if (argc >= 3 && std::strcmp(argv[1], "secret-owner") == 0) return secret_owner(argv[2]);
  std::fprintf(stderr, "usage: %s text-field | secret-owner TEXT | grab\n", argv[0]);
  return 2;
}
