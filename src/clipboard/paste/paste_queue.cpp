/*
 * Keeps the paste queue in one process-wide object whose mutex guards both the texts and the
 * serial counter. A paste reads the front with its serial, and later removes it by that serial, so
 * a text that took its place in between is not lost. Copied text enters through queue_copied_text,
 * which filters it first.
 */
#include "clipboard/paste/paste_queue.h"

#include <deque>
#include <mutex>

#include "base/event_names.h"
#include "clipboard/capture/file_names.h"
#include "clipboard/codecs/data_url.h"
#include "database/setting_keys.h"
#include "database/settings.h"

namespace corvane::clipboard {
namespace {

struct PasteQueue {
  std::mutex lock;
  std::deque<std::string> texts;
  // The text at index i has serial front_serial + i, so serials need no storage of their own.
  std::uint64_t front_serial = 0;  // texts that left from the front so far
};

PasteQueue& paste_queue() {
  static PasteQueue q;
  return q;
}

}  // namespace

void push_paste_queue(const std::string& text) {
  auto& q = paste_queue();
  std::lock_guard lock(q.lock);
  q.texts.push_back(text);
}

std::optional<QueueFront> paste_queue_front() {
  auto& q = paste_queue();
  std::lock_guard lock(q.lock);
  if (q.texts.empty()) return std::nullopt;
  return QueueFront{q.texts.front(), q.front_serial};
}

bool remove_paste_queue_front(std::uint64_t serial) {
  auto& q = paste_queue();
  std::lock_guard lock(q.lock);
  if (q.texts.empty() || q.front_serial != serial) return false;
  q.texts.pop_front();
  ++q.front_serial;
  return true;
}

void empty_paste_queue() {
  auto& q = paste_queue();
  std::lock_guard lock(q.lock);
  // Cleared texts count as departed: with a counter of 5 and three texts, the next one queued gets
  // 8, and a paste still holding 5 removes nothing.
  q.front_serial += q.texts.size();
  q.texts.clear();
}

void queue_copied_text(sqlite3* conn, platform::App& app, const std::string& text) {
  if (clipboard::is_image_file_name(text)) return;
  if (clipboard::is_image_data_url(text)) return;
  if (!database::db_setting_is_true(conn, database::keys::kUniversalPaste)) return;
  push_paste_queue(text);
  app.emit(events::kQueueUpdated, nullptr);
}

std::size_t peek_paste_queue(std::size_t n, const std::function<void(const std::string&)>& visit) {
  auto& q = paste_queue();
  std::lock_guard lock(q.lock);
  // The mutex is not recursive, so visit must not call back into the queue's functions.
  for (std::size_t i = 0; i < n && i < q.texts.size(); ++i) visit(q.texts[i]);
  return q.texts.size();
}

std::vector<std::string> get_queue_items() {
  auto& q = paste_queue();
  std::lock_guard lock(q.lock);
  return {q.texts.begin(), q.texts.end()};
}

void clear_queue(platform::App& app) {
  auto& q = paste_queue();
  std::lock_guard lock(q.lock);
  q.front_serial += q.texts.size();
  q.texts.clear();
  app.emit(events::kQueueUpdated, nullptr);
}

}  // namespace corvane::clipboard
