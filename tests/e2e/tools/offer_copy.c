/* Another application that copies several targets at once, which xclip
 * cannot: a text, a PNG image and a password manager's hint, in any mix.
 * Prints "ready" once it owns the clipboard and serves it until another
 * owner takes over.
 * Usage: corvane_offer_copy [--text TEXT] [--png FILE] [--hint HINT] */
#include <gtk/gtk.h>
#include <stdio.h>
#include <string.h>

static const char* text;
static const char* hint;
static gchar* png;
static gsize png_size;

enum { TARGET_TEXT, TARGET_PNG, TARGET_HINT };

static void get(GtkClipboard* cb, GtkSelectionData* sel, guint info, gpointer data) {
  (void)cb;
  (void)data;
  GdkAtom target = gtk_selection_data_get_target(sel);
  if (info == TARGET_HINT)
    gtk_selection_data_set(sel, target, 8, (const guchar*)hint, (gint)strlen(hint));
  else if (info == TARGET_PNG)
    gtk_selection_data_set(sel, target, 8, (const guchar*)png, (gint)png_size);
  else
    gtk_selection_data_set_text(sel, text, -1);
}

static void lost(GtkClipboard* cb, gpointer data) {
  (void)cb;
  (void)data;
  gtk_main_quit();
}

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  for (int i = 1; i + 1 < argc; i += 2) {
    if (!strcmp(argv[i], "--text")) {
      text = argv[i + 1];
    } else if (!strcmp(argv[i], "--hint")) {
      hint = argv[i + 1];
    } else if (!strcmp(argv[i], "--png")) {
      if (!g_file_get_contents(argv[i + 1], &png, &png_size, NULL)) {
        fprintf(stderr, "cannot read %s\n", argv[i + 1]);
        return 2;
      }
    } else {
      fprintf(stderr, "usage: %s [--text TEXT] [--png FILE] [--hint HINT]\n", argv[0]);
      return 2;
    }
  }
  GtkTargetEntry targets[8];
  guint n = 0;
  if (text) {
    const char* names[] = {"UTF8_STRING", "text/plain;charset=utf-8", "STRING", "TEXT"};
    for (guint k = 0; k < G_N_ELEMENTS(names); ++k)
      targets[n++] = (GtkTargetEntry){(gchar*)names[k], 0, TARGET_TEXT};
  }
  if (png) targets[n++] = (GtkTargetEntry){"image/png", 0, TARGET_PNG};
  if (hint) targets[n++] = (GtkTargetEntry){"x-kde-passwordManagerHint", 0, TARGET_HINT};
  GtkClipboard* cb = gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
  if (!n || !gtk_clipboard_set_with_data(cb, targets, n, get, lost, NULL)) {
    fprintf(stderr, "nothing to offer, or the clipboard cannot be owned\n");
    return 1;
  }
  printf("ready\n");
  fflush(stdout);
  gtk_main();
  return 0;
}
