// A plain GTK text field for the end-to-end tests: another program that
// receives synthetic pastes. Prints "text <wall ms> <content>" after every
// change and "key <wall ms> <modifiers>+<key>" for every key press that
// carries Control, so a test sees which shortcuts reached it.

#include <gtk/gtk.h>

#include <chrono>
#include <cstdio>

namespace {

long long wall_ms() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

void on_changed(GtkEditable* entry, gpointer) {
  std::printf("text %lld %s\n", wall_ms(), gtk_entry_get_text(GTK_ENTRY(entry)));
  std::fflush(stdout);
}

gboolean on_key(GtkWidget*, GdkEventKey* e, gpointer) {
  if (e->state & GDK_CONTROL_MASK) {
    std::printf("key %lld %s%s%s\n", wall_ms(), "ctrl+",
                (e->state & GDK_SHIFT_MASK) ? "shift+" : "",
                gdk_keyval_name(gdk_keyval_to_lower(e->keyval)));
    std::fflush(stdout);
  }
  return FALSE;
}

}  // namespace

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  GtkWidget* win = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(win), "Paste target");
  gtk_window_set_default_size(GTK_WINDOW(win), 400, 60);
  gtk_window_move(GTK_WINDOW(win), 1200, 700);
  GtkWidget* entry = gtk_entry_new();
  gtk_container_add(GTK_CONTAINER(win), entry);
  g_signal_connect(entry, "changed", G_CALLBACK(on_changed), nullptr);
  g_signal_connect(win, "key-press-event", G_CALLBACK(on_key), nullptr);
  g_signal_connect(win, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  gtk_widget_show_all(win);
  std::printf("ready %lld\n", wall_ms());
  std::fflush(stdout);
  gtk_main();
  return 0;
}
