#include "platform/gtk/fatal_dialog.h"

#include <gtk/gtk.h>

#include "platform/fatal.h"
#include "platform/gtk/toolkit_loader.h"

namespace corvane::platform::gtk {
namespace {

void show(const std::string& text) {
  // Another thread runs the toolkit: standard error has the text.
  if (!g_main_context_acquire(nullptr)) return;
  // Start-up may fail before the toolkit is loaded or set up; without it or
  // a display there is nothing to show.
  if (!load_toolkit()) return;
  if (!gdk_display_get_default() && !gtk_init_check(nullptr, nullptr)) return;
  GtkWidget* dialog = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_ERROR,
                                             GTK_BUTTONS_CLOSE, "Corvane could not start");
  gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(dialog), "%s", text.c_str());
  gtk_window_set_title(GTK_WINDOW(dialog), "Corvane");
  gtk_window_set_keep_above(GTK_WINDOW(dialog), TRUE);
  gtk_dialog_run(GTK_DIALOG(dialog));
  gtk_widget_destroy(dialog);
  while (gtk_events_pending()) gtk_main_iteration();
}

}  // namespace

void install_fatal_dialog() { set_fatal_dialog(show); }

}  // namespace corvane::platform::gtk
