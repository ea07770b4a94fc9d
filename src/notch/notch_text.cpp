/*
 * Trims and cuts texts for display without copying until the final string is made.
 */
#include "notch/notch_text.h"

#include "clipboard/unicode_text.h"

namespace corvane::notch {

// Steps by each character's byte length, so the first 2 characters of "aéb" are 3 bytes. The
// result points into `s`.
std::string_view first_chars(std::string_view s, std::size_t n) {
  std::size_t pos = 0;
  for (std::size_t count = 0; count < n && pos < s.size(); ++count) {
    std::size_t len = 0;
    clipboard::decode_char_at(s, pos, len);
    pos += len;
  }
  return s.substr(0, pos);
}

std::string notch_preview(std::string_view cut) {
  return std::string(clipboard::trim_white_space(cut));
}

std::string queue_label(std::string_view text) {
  return std::string(first_chars(clipboard::trim_white_space(text), kQueueLabelChars));
}

}  // namespace corvane::notch
