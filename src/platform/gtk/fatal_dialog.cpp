#include "platform/gtk/fatal_dialog.h"

#include <gtk/gtk.h>

#include "platform/framework/fatal.h"
#include "platform/gtk/toolkit_loader.h"

namespace corvane::platform::gtk {
namespace {

// Start-up may fail before the toolkit is loaded or set up; without it or a
// display there is nothing to show.
bool display_ready() {
  return load_toolkit() && (gdk_display_get_default() || gtk_init_check(nullptr, nullptr));
}

GtkWidget* message_dialog(const UserMessage& message) {
  GtkWidget* dialog =
      gtk_message_dialog_new(nullptr, message.fatal ? GTK_DIALOG_MODAL : GtkDialogFlags(0),
                             message.fatal ? GTK_MESSAGE_ERROR : GTK_MESSAGE_INFO,
                             GTK_BUTTONS_CLOSE, "%s", message.heading.c_str());
  gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(dialog), "%s", message.text.c_str());
  gtk_window_set_title(GTK_WINDOW(dialog), "Corvane");
  gtk_window_set_keep_above(GTK_WINDOW(dialog), TRUE);
  return dialog;
}

void show(const UserMessage& message) {
  // Another thread runs the toolkit: standard error has the text.
  if (!g_main_context_acquire(nullptr)) return;
  if (!display_ready()) {
    g_main_context_release(nullptr);
    return;
  }
  GtkWidget* dialog = message_dialog(message);
  if (!message.fatal) {
    // The program runs on beside it; its main loop closes it.
    // (A lambda: the toolkit's own functions are bound only when first
    // called, so their addresses are never taken.)
    g_signal_connect(dialog, "response",
                     G_CALLBACK(+[](GtkWidget* d, gint, gpointer) { gtk_widget_destroy(d); }),
                     nullptr);
    gtk_widget_show(dialog);
    g_main_context_release(nullptr);
    return;
  }
  gtk_dialog_run(GTK_DIALOG(dialog));
  gtk_widget_destroy(dialog);
  while (gtk_events_pending()) gtk_main_iteration();
}

}  // namespace

void install_fatal_dialog() { set_message_dialog(show); }

}  // namespace corvane::platform::gtk
