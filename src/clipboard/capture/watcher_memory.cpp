/*
 * Defines the state the watcher shares with commands and the paste worker: atomic flags, and cells
 * that are function-local statics. Such a static is built once, even when threads race to use it
 * first, and does not depend on the initialization order of other files.
 */
#include "clipboard/capture/watcher_memory.h"

#include <chrono>

namespace corvane::clipboard {
namespace {

// Start value for the event times: a cell first used at 50 s holds 40 s, well outside the
// watcher's 1 s repeat window.
platform::MonoTime ten_seconds_before_now() {
  using namespace std::chrono_literals;
  auto now = platform::clock().monotonic_now();
  // A clock that cannot go 10 s back starts at now.
  return now >= platform::MonoTime::min() + 10s ? now - 10s : now;
}

}  // namespace

std::atomic<bool> paused_flag{false};
std::atomic<bool> self_write_flag{false};
std::atomic<bool> paste_in_progress{false};

Cell<std::uint32_t>& last_seen_seq() {
  static Cell<std::uint32_t> cell{0};
  return cell;
}

Cell<std::uint32_t>& deleted_seq() {
  static Cell<std::uint32_t> cell{0};
  return cell;
}

Cell<std::string>& last_seen_text() {
  static Cell<std::string> cell{{}};
  return cell;
}

Cell<std::string>& written_text() {
  static Cell<std::string> cell{{}};
  return cell;
}

Cell<std::uint64_t>& last_seen_image_hash() {
  static Cell<std::uint64_t> cell{0};
  return cell;
}

Cell<std::optional<std::uint64_t>>& written_image_hash() {
  static Cell<std::optional<std::uint64_t>> cell{std::nullopt};
  return cell;
}

// While this holds a hash, a new copy of that same image is stored even within the repeat window.
Cell<std::optional<std::uint64_t>>& deleted_image_hash() {
  static Cell<std::optional<std::uint64_t>> cell{std::nullopt};
  return cell;
}

Cell<platform::MonoTime>& last_text_event_at() {
  static Cell<platform::MonoTime> cell{ten_seconds_before_now()};
  return cell;
}

Cell<platform::MonoTime>& last_image_event_at() {
  static Cell<platform::MonoTime> cell{ten_seconds_before_now()};
  return cell;
}

Cell<std::optional<platform::MonoTime>>& file_name_run_started_at() {
  static Cell<std::optional<platform::MonoTime>> cell{std::nullopt};
  return cell;
}

void store_last_sequence(std::uint32_t seq) {
  // Writing 0 would erase the last real number, and with no deletion recorded the watcher would
  // not count the next copy as a real change.
  if (seq != 0) last_seen_seq().set(seq);
}

}  // namespace corvane::clipboard
