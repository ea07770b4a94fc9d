#pragma once
// Saving an image clip as a file in the Downloads folder, and showing a file
// in the file manager.

#include <string>

#include "base/result.h"

namespace corvane::clipboard {

// Writes the data URL's decoded bytes, unchanged, to Downloads/<filename>
// (replacing a file or link of that name, never writing through a link) and
// answers the file's full path. `filename` must be a plain file name: no
// folder part, drive, parent or control character. A missing Downloads
// folder is created, readable by the user only.
Result<std::string> download_image(const std::string& content, const std::string& filename);

Status reveal_file(const std::string& path);

}  // namespace corvane::clipboard
