/*
 * Recognises copied text that is only an image file's name, and tells whether the current run of
 * such names is still young. The start of the run is shared state: the first name sets it and any
 * other text clears it.
 */
#include "clipboard/file_names.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <string>

#include "clipboard/unicode_text.h"
#include "clipboard/watcher_memory.h"
#include "platform/clock.h"

namespace corvane::clipboard {

bool is_image_file_name(std::string_view text) {
  std::string n(trim_white_space(text));
  for (char& c : n)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  if (n.empty()) return false;
  if (n.starts_with("screenshot ")) return true;
  constexpr std::array<std::string_view, 9> extensions{".png", ".jpg",  ".jpeg", ".gif", ".webp",
                                                       ".tif", ".tiff", ".heic", ".bmp"};
  return std::any_of(extensions.begin(), extensions.end(),
                     [&](std::string_view ext) { return n.ends_with(ext); });
}

bool is_fresh_image_file_name(std::string_view text) {
  using namespace std::chrono_literals;
  if (!is_image_file_name(text)) {
    file_name_run_started_at().set(std::nullopt);
    return false;
  }
  return file_name_run_started_at().with([](std::optional<platform::MonoTime>& started) {
    auto now = platform::clock().monotonic_now();
    // Later names keep the first start: names seen at 0, 500 and 1000 ms answer true, true and
    // false.
    if (!started) started = now;
    return now - *started < 900ms;
  });
}

}  // namespace corvane::clipboard
