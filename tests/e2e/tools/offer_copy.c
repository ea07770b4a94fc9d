/* Another application that copies a text marked the way password managers
 * mark secrets: the text targets plus x-kde-passwordManagerHint = "secret".
 * Prints "ready" once it owns the clipboard and keeps serving it until
 * another owner takes over. Usage: corvane_secret_copy TEXT [HINT] */
#include <gtk/gtk.h>
#include <stdio.h>
#include <string.h>

static const char *text;
static const char *hint;

enum { TARGET_TEXT, TARGET_HINT };

static void get(GtkClipboard *cb, GtkSelectionData *sel, guint info, gpointer data) {
  (void)cb;
  (void)data;
  if (info == TARGET_HINT)
    gtk_selection_data_set(sel, gtk_selection_data_get_target(sel), 8, (const guchar *)hint,
                           (gint)strlen(hint));
  else
    gtk_selection_data_set_text(sel, text, -1);
}

static void lost(GtkClipboard *cb, gpointer data) {
  (void)cb;
  (void)data;
  gtk_main_quit();
}

int main(int argc, char **argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: %s TEXT [HINT]\n", argv[0]);
    return 2;
  }
  gtk_init(&argc, &argv);
  text = argv[1];
  hint = argc > 2 ? argv[2] : "secret";
  const GtkTargetEntry targets[] = {
      {"UTF8_STRING", 0, TARGET_TEXT},
      {"text/plain;charset=utf-8", 0, TARGET_TEXT},
      {"STRING", 0, TARGET_TEXT},
      {"TEXT", 0, TARGET_TEXT},
      {"x-kde-passwordManagerHint", 0, TARGET_HINT},
  };
  GtkClipboard *cb = gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
  if (!gtk_clipboard_set_with_data(cb, targets, G_N_ELEMENTS(targets), get, lost, NULL)) {
    fprintf(stderr, "cannot own the clipboard\n");
    return 1;
  }
  printf("ready\n");
  fflush(stdout);
  gtk_main();
  return 0;
}
