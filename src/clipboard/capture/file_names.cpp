/*
 * Recognises image file names and times how long a run of them has lasted. The start of the run
 * lives in a shared watcher cell, so the answer for one text depends on the texts asked about
 * before it.
 */
#include "clipboard/capture/file_names.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <string>

#include "clipboard/capture/watcher_memory.h"
#include "clipboard/unicode_text.h"
#include "platform/clock.h"

namespace corvane::clipboard {

namespace {

// ASCII letters compared without case, as the rules below need; the text is
// never copied, so a large one costs only its two ends.
bool same_ignoring_case(std::string_view a, std::string_view b) {
  // Only `x` is lower-cased, so `b` must be given in lower case. Ranges of different lengths
  // compare unequal.
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    return x == y;
  });
}

}  // namespace

bool is_image_file_name(std::string_view text) {
  const std::string_view n = trim_white_space(text);
  if (n.empty()) return false;
  constexpr std::string_view kScreenshot = "screenshot ";
  if (n.size() >= kScreenshot.size() &&
      same_ignoring_case(n.substr(0, kScreenshot.size()), kScreenshot))
    return true;
  constexpr std::array<std::string_view, 9> extensions{".png", ".jpg",  ".jpeg", ".gif", ".webp",
                                                       ".tif", ".tiff", ".heic", ".bmp"};
  return std::any_of(extensions.begin(), extensions.end(), [&](std::string_view ext) {
    return n.size() >= ext.size() && same_ignoring_case(n.substr(n.size() - ext.size()), ext);
  });
}

bool is_fresh_image_file_name(std::string_view text) {
  using namespace std::chrono_literals;
  if (!is_image_file_name(text)) {
    file_name_run_started_at().set(std::nullopt);
    return false;
  }
  return file_name_run_started_at().with([](std::optional<platform::MonoTime>& started) {
    auto now = platform::clock().monotonic_now();
    // Set only by the first name of a run, so later names do not extend the wait: with names at 0,
    // 500 and 1000 ms, the first two are fresh and the third is not.
    if (!started) started = now;
    return now - *started < 900ms;
  });
}

}  // namespace corvane::clipboard
