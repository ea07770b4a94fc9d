#include "clipboard/capture/own_write_record.h"

#include <mutex>

#include "clipboard/capture/watcher_memory.h"

namespace corvane::clipboard {
namespace {

// Held around every change of the record and its marks, so that a write
// beginning as the watcher forgets is never itself forgotten.
std::mutex record_lock;
std::uint64_t clears_counted = 0;
// The clear that marked each half of the record; 0 when unmarked.
std::uint64_t text_marked_by = 0;
std::uint64_t image_marked_by = 0;

bool covered(std::uint64_t marked_by, std::uint64_t clears) {
  return marked_by != 0 && marked_by <= clears;
}

}  // namespace

void record_written_text(std::string text) {
  std::lock_guard lock(record_lock);
  text_marked_by = 0;
  written_text().set(std::move(text));
}

void record_written_image(std::optional<std::uint64_t> hash) {
  std::lock_guard lock(record_lock);
  image_marked_by = 0;
  written_image_hash().set(hash);
}

void forget_written_after_next_look() {
  std::lock_guard lock(record_lock);
  ++clears_counted;
  text_marked_by = clears_counted;
  image_marked_by = clears_counted;
}

std::uint64_t written_record_clears() {
  std::lock_guard lock(record_lock);
  return clears_counted;
}

void forget_written_if_marked(std::uint64_t clears) {
  std::lock_guard lock(record_lock);
  if (covered(text_marked_by, clears)) {
    written_text().set({});
    text_marked_by = 0;
  }
  if (covered(image_marked_by, clears)) {
    written_image_hash().set(std::nullopt);
    image_marked_by = 0;
  }
}

void unmark_written_record() {
  std::lock_guard lock(record_lock);
  text_marked_by = 0;
  image_marked_by = 0;
}

}  // namespace corvane::clipboard
