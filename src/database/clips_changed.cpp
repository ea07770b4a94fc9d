#include "database/clips_changed.h"

namespace corvane::database {

void announce_clips_changed(platform::App& app) {
  app.emit(kClipsChangedEvent, nullptr);
  app.collect_page_garbage_soon();
}

}  // namespace corvane::database
