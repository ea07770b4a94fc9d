/*
 * Asks a page to collect garbage once kCollectAfterHideMs have passed since the last call. The
 * statics below hold the single pending request, which a newer call replaces.
 */
#include "platform/gtk/hidden_page_garbage.h"

#include "platform/gtk/web_memory_guard.h"
#include "platform/gtk/web_process/messages.h"

namespace corvane::platform::gtk {
namespace {

guint pending_source = 0;
WebKitWebView* pending_view = nullptr;  // holds a reference while pending

gboolean collect(gpointer) {
  pending_source = 0;
  WebKitWebView* view = pending_view;
  pending_view = nullptr;
  GtkWidget* top = gtk_widget_get_toplevel(GTK_WIDGET(view));
  // The window may have been shown again during the wait; its page is then left alone.
  if (!gtk_widget_get_visible(top))
    webkit_web_view_send_message_to_page(
        view, webkit_user_message_new(kCollectGarbageMessage, nullptr), nullptr, nullptr, nullptr);
  g_object_unref(view);
  guard_web_memory_soon();
  return G_SOURCE_REMOVE;
}

}  // namespace

void collect_garbage_after_hide(WebKitWebView* view) {
  if (pending_source) {
    g_source_remove(pending_source);
    g_object_unref(pending_view);
  }
  // The reference keeps the view alive until the timer runs or is replaced.
  pending_view = WEBKIT_WEB_VIEW(g_object_ref(view));
  pending_source = g_timeout_add(kCollectAfterHideMs, collect, nullptr);
}

}  // namespace corvane::platform::gtk
