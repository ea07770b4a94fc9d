#pragma once
// The watcher's clipboard readers. Each tries the clipboard up to four times,
// sleeping 12, 20 and 28 ms between attempts, and never fails: every fault
// ends as none. A clipboard that lists what it offers answers none at once
// for a format it does not offer.

#include <optional>
#include <string>

#include "platform/clipboard.h"

namespace corvane::clipboard {

// The clipboard's text, untrimmed; none when absent, unreadable, or blank
// (only White_Space), a blank text ending the attempts at once.
std::optional<std::string> read_clipboard_text();

// The clipboard's image, whatever its size; none when absent or unreadable.
std::optional<platform::RgbaImage> read_clipboard_image();

}  // namespace corvane::clipboard
