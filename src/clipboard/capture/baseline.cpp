/*
 * Primes the watcher's last-seen cells from the current clipboard, between two readings of its
 * sequence number.
 */
#include "clipboard/capture/baseline.h"

#include "clipboard/capture/readers.h"
#include "clipboard/capture/watcher_memory.h"
#include "clipboard/codecs/image_hash.h"
#include "platform/clipboard.h"

namespace corvane::clipboard {

void reset_clipboard_baseline() {
  store_last_sequence(platform::clipboard().sequence_number());
  // A failed read leaves the cell's earlier value standing.
  if (auto text = read_clipboard_text()) last_seen_text().set(std::move(*text));
  if (auto image = read_clipboard_image()) last_seen_image_hash().set(image_hash(image->rgba));
  store_last_sequence(platform::clipboard().sequence_number());
}

}  // namespace corvane::clipboard
