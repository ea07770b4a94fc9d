#pragma once
// What the clipboard watcher remembers between polls, shared with the
// commands that write the clipboard, delete or clear clips, pause capture,
// and with the paste worker. Each cell has its own mutex and is locked only
// for one read or one replacement; never hold two cells at once.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "platform/clock.h"

namespace corvane::clipboard {

template <class T>
class Cell {
 public:
  explicit Cell(T initial) : value_(std::move(initial)) {}
  Cell(const Cell&) = delete;
  Cell& operator=(const Cell&) = delete;

  T get() {
    std::lock_guard lock(m_);
    return value_;
  }
  void set(T v) {
    std::lock_guard lock(m_);
    value_ = std::move(v);
  }
  // Runs `fn(value)` with the cell locked, for a test-and-update that must
  // not be split.
  template <class Fn>
  auto with(Fn&& fn) {
    std::lock_guard lock(m_);
    return fn(value_);
  }

 private:
  std::mutex m_;
  T value_;
};

// The cells, each created with its initial value on first use and kept for
// the life of the process.
Cell<std::uint32_t>& last_seen_seq();                      // 0
Cell<std::uint32_t>& deleted_seq();                        // 0
Cell<std::string>& last_seen_text();                       // empty
Cell<std::string>& written_text();                         // empty
Cell<std::uint64_t>& last_seen_image_hash();               // 0, which means none
Cell<std::optional<std::uint64_t>>& written_image_hash();  // none
Cell<std::optional<std::uint64_t>>& deleted_image_hash();  // none
// 10 s before first use, so the first event of each kind is never a repeat.
Cell<platform::MonoTime>& last_text_event_at();
Cell<platform::MonoTime>& last_image_event_at();
Cell<std::optional<platform::MonoTime>>& file_name_run_started_at();  // none

// Capture paused by the user.
extern std::atomic<bool> paused_flag;
// The program itself is writing the clipboard (cleared shortly after).
extern std::atomic<bool> self_write_flag;
// The paste worker is writing the clipboard and pasting.
extern std::atomic<bool> paste_in_progress;

// Records `seq` in `last_seen_seq`; 0 (no number available) is ignored.
void store_last_sequence(std::uint32_t seq);

}  // namespace corvane::clipboard
