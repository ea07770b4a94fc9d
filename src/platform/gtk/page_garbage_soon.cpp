#include "platform/gtk/page_garbage_soon.h"

#include <malloc.h>

#include <algorithm>

#include "platform/gtk/web_memory_guard.h"
#include "platform/gtk/web_process/messages.h"

namespace corvane::platform::gtk {
namespace {

guint pending_source = 0;
gint64 first_request_us = 0;            // of the requests not yet served
WebKitWebView* pending_view = nullptr;  // holds a reference while pending

gboolean collect(gpointer) {
  pending_source = 0;
  first_request_us = 0;
  webkit_web_view_send_message_to_page(pending_view,
                                       webkit_user_message_new(kCollectGarbageMessage, nullptr),
                                       nullptr, nullptr, nullptr);
  g_clear_object(&pending_view);
  guard_web_memory_soon();
  // What this process built for the pages (list answers, on the worker
  // threads) is freed by now: its buffers go back to the system too.
  malloc_trim(0);
  return G_SOURCE_REMOVE;
}

}  // namespace

void collect_garbage_soon(WebKitWebView* view) {
  // For the memory bench: the figures the pages reach without these.
  static const bool off = g_getenv(kNoCollectionAfterChangesEnv) != nullptr;
  if (off) return;
  const gint64 now = g_get_monotonic_time();
  if (first_request_us == 0) first_request_us = now;
  const gint64 latest = first_request_us + gint64{kCollectRequestsAtLeastEveryMs} * 1000;
  const gint64 at = std::min(now + gint64{kCollectAfterRequestsMs} * 1000, latest);
  if (pending_source) g_source_remove(pending_source);
  g_set_object(&pending_view, view);
  pending_source =
      g_timeout_add(static_cast<guint>(std::max<gint64>(0, at - now) / 1000), collect, nullptr);
}

}  // namespace corvane::platform::gtk
