#include "platform/gtk/heap_trim_soon.h"

#include <glib.h>
#include <malloc.h>

#include "platform/gtk/page_garbage_soon.h"

namespace corvane::platform::gtk {
namespace {

guint pending_source = 0;

gboolean trim(gpointer) {
  pending_source = 0;
  malloc_trim(0);
  return G_SOURCE_REMOVE;
}

}  // namespace

void trim_heap_after_answer(std::size_t bytes) {
  // The memory bench's run without collections goes without these too.
  static const bool off = g_getenv(kNoCollectionAfterChangesEnv) != nullptr;
  if (off || bytes < kTrimAfterAnswerBytes) return;
  if (pending_source) g_source_remove(pending_source);
  pending_source = g_timeout_add(kTrimAfterAnswersMs, trim, nullptr);
}

}  // namespace corvane::platform::gtk
