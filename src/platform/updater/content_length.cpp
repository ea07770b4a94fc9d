/*
 * Filters the characters, drops one leading "+", then requires the number to fill the rest of the
 * value.
 */
#include "platform/updater/content_length.h"

#include <charconv>

namespace corvane::platform::updater {

std::optional<std::uint64_t> parse_content_length(std::string_view raw) {
  for (char c : raw)
    if (c != '\t' && (c < 0x21 || c > 0x7e)) return std::nullopt;
  if (!raw.empty() && raw.front() == '+') raw.remove_prefix(1);
  // "+42" gives 42, while "++42" and a lone "+" stop here.
  if (raw.empty() || raw.front() < '0' || raw.front() > '9') return std::nullopt;
  std::uint64_t n = 0;
  auto [end, ec] = std::from_chars(raw.data(), raw.data() + raw.size(), n);
  if (ec != std::errc() || end != raw.data() + raw.size()) return std::nullopt;
  return n;
}

}  // namespace corvane::platform::updater
