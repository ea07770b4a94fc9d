#pragma once
// Fills the watcher's last-seen cells from what is on the clipboard now, so
// content that was there before capture (re)started is not taken as new.

namespace corvane::clipboard {

// Records the sequence number, the text (when readable) and the image's hash
// (when readable), then the sequence number again to cover a change made
// during the reads. Touches no other cell.
void reset_clipboard_baseline();

}  // namespace corvane::clipboard
