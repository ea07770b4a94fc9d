#include "clipboard/capture/readers.h"

#include <array>
#include <chrono>
#include <utility>

#include "clipboard/unicode_text.h"
#include "platform/clock.h"

namespace corvane::clipboard {
namespace {

// Runs `attempt` until it succeeds, at most four times, sleeping between the
// failed attempts; the last failure is not followed by a sleep.
template <class Attempt>
auto with_read_retries(Attempt attempt) -> decltype(attempt()) {
  using namespace std::chrono_literals;
  constexpr std::array<std::chrono::milliseconds, 3> pauses{12ms, 20ms, 28ms};
  for (std::size_t i = 0;; ++i) {
    auto r = attempt();
    if (r || i == pauses.size()) return r;
    platform::clock().sleep_for(pauses[i]);
  }
}

}  // namespace

std::optional<std::string> read_clipboard_text() {
  // An owner that lists no text has none: no attempt is worth waiting for.
  if (platform::clipboard().offers_text() == false) return std::nullopt;
  auto r = with_read_retries([] { return platform::clipboard().get_text(); });
  if (!r || is_blank(*r)) return std::nullopt;
  return std::move(r.value);
}

std::optional<platform::RgbaImage> read_clipboard_image() {
  if (platform::clipboard().offers_image() == false) return std::nullopt;
  auto r = with_read_retries([] { return platform::clipboard().get_image(); });
  if (!r) return std::nullopt;
  return std::move(r.value);
}

}  // namespace corvane::clipboard
