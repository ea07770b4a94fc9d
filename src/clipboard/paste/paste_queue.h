#pragma once
// The Universal Paste Queue: copied texts waiting to be pasted one by one,
// oldest first. Memory only; empty at every start.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <sqlite3.h>

#include "platform/app.h"

namespace corvane::clipboard {

// Appends a copy of `text` at the back.
void push_paste_queue(const std::string& text);

// The front text with its place in the order of every text queued so far,
// which stays its own whatever else is queued, removed or cleared meanwhile.
struct QueueFront {
  std::string text;
  std::uint64_t serial = 0;
};
std::optional<QueueFront> paste_queue_front();
// Removes the text of `serial` when it is still the front (a paste sent);
// answers whether it was.
bool remove_paste_queue_front(std::uint64_t serial);
// Removes every entry without telling the pages.
void empty_paste_queue();

// The clipboard watcher's hook, called with the store lock held on `conn`:
// queues `text` as captured when the queue is switched on, unless it is an
// image file name or an image data URL.
void queue_copied_text(sqlite3* conn, platform::App& app, const std::string& text);

// Calls `visit` with each of the first `n` texts, front first, while the
// queue is locked (nothing is copied), and answers how many texts wait in
// all, read under the same lock.
std::size_t peek_paste_queue(std::size_t n, const std::function<void(const std::string&)>& visit);

// Commands.
std::vector<std::string> get_queue_items();
void clear_queue(platform::App& app);

}  // namespace corvane::clipboard
