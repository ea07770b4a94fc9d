#pragma once
// Writing a clip back to the clipboard, marked as our own write so the
// watcher does not capture it again.

#include <cstdint>
#include <string>

#include "base/result.h"
#include "database/db_handle.h"

namespace corvane::clipboard {

// Writes a text, or an image data URL as an image, with up to five attempts.
Status copy_clip(const std::string& content);

// Reads the clip's full content from the store and copies it; a missing clip
// answers "Query returned no rows" and touches nothing.
Status copy_clip_by_id(const database::DbHandle& db, std::int64_t id);

}  // namespace corvane::clipboard
