/*
 * Sends the change event without a payload, then requests the pages' garbage collection.
 */
#include "database/clips_changed.h"

#include "base/event_names.h"

namespace corvane::database {

void announce_clips_changed(platform::App& app) {
  app.emit(events::kClipsChanged, nullptr);
  app.collect_page_garbage_soon();
}

}  // namespace corvane::database
