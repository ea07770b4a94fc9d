#include "clipboard/paste/paste_worker.h"

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <memory>

#include "base/detached_thread.h"
#include "base/event_names.h"
#include "base/log.h"
#include "clipboard/capture/own_write_record.h"
#include "clipboard/capture/watcher_memory.h"
#include "clipboard/paste/paste_queue.h"
#include "platform/clipboard.h"
#include "platform/clock.h"
#include "platform/synthetic_keys.h"

namespace corvane::clipboard {
namespace {

using std::chrono::milliseconds;

constexpr std::int64_t kPressDebounceMs = 90;
constexpr int kWriteAttempts = 5;
// How long a step waits for the target to take the text it pasted.
constexpr milliseconds kTargetReadWait{2000};

std::atomic<std::uint64_t> paste_next_last_ms{0};

// Held by a paste step from start to end.
std::mutex paste_lock;

struct PasteSender {
  std::mutex lock;
  std::shared_ptr<PasteChannel> channel;
};

std::shared_ptr<PasteChannel> init_paste_worker() {
  auto channel = std::make_shared<PasteChannel>();
  if (!platform::start_detached([channel] { paste_worker_thread(*channel); })) channel->close();
  return channel;
}

PasteSender& paste_sender() {
  static PasteSender sender{{}, init_paste_worker()};
  return sender;
}

bool write_with_retries(const std::string& text) {
  for (int i = 0; i < kWriteAttempts; ++i) {
    if (platform::clipboard().set_text(text)) return true;
    platform::clock().sleep_for(milliseconds((i + 1) * 20));
  }
  return false;
}

}  // namespace

bool PasteChannel::send(platform::App* app) {
  {
    std::lock_guard l(lock);
    if (closed) return false;
    requests.push_back(app);
  }
  ready.notify_one();
  return true;
}

platform::App* PasteChannel::receive() {
  std::unique_lock l(lock);
  ready.wait(l, [this] { return closed || !requests.empty(); });
  if (requests.empty()) return nullptr;
  platform::App* app = requests.front();
  requests.pop_front();
  return app;
}

bool PasteChannel::has_waiting() {
  std::lock_guard l(lock);
  return !requests.empty();
}

void PasteChannel::close() {
  {
    std::lock_guard l(lock);
    closed = true;
  }
  ready.notify_all();
}

bool request_paste_next(platform::App& app) {
  auto now = static_cast<std::uint64_t>(platform::unix_millis_now());
  std::uint64_t old = paste_next_last_ms.exchange(now);
  std::int64_t elapsed = now > old ? static_cast<std::int64_t>(now - old) : 0;
  if (elapsed < kPressDebounceMs) return false;
  auto& sender = paste_sender();
  std::lock_guard lock(sender.lock);
  return sender.channel->send(&app);
}

void paste_worker_thread(PasteChannel& channel) {
  while (platform::App* app = channel.receive()) paste_next_in_queue(*app, &channel);
}

namespace {

// A paste whose Control+V went out but whose text the target was not seen
// to take: the text stayed first in the queue. A read that comes after the
// wait, while our entry still holds that text, means it was pasted after all.
struct UnconfirmedPaste {
  std::uint64_t serial = 0;
  std::uint64_t reads = 0;
};
std::optional<UnconfirmedPaste> unconfirmed;  // paste lock held

// Drops the front text when it is the unconfirmed paste and the target took
// it meanwhile (no write of ours came in between: the paste lock is held).
void settle_unconfirmed_paste(platform::App& app) {
  if (!unconfirmed) return;
  const UnconfirmedPaste was = *unconfirmed;
  unconfirmed.reset();
  if (platform::clipboard().text_reads() > was.reads && remove_paste_queue_front(was.serial))
    app.emit(events::kQueueUpdated, nullptr);
}

}  // namespace

void paste_next_in_queue(platform::App& app, PasteChannel* channel) {
  auto end_step = [channel] {
    if (!channel || !channel->has_waiting()) clipboard::paste_in_progress.store(false);
  };
  std::lock_guard step(paste_lock);
  settle_unconfirmed_paste(app);
  // The text stays queued until its paste has gone out: a step that fails
  // anywhere leaves it first for the next press.
  std::optional<QueueFront> front = paste_queue_front();
  if (!front) {
    clipboard::paste_in_progress.store(false);  // may be left set by the step before
    app.emit(events::kQueueEmpty, nullptr);
    return;
  }
  clipboard::paste_in_progress.store(true);
  record_written_text(front->text);

  auto& clock = platform::clock();
  auto& keys = platform::synthetic_keys();
  if (!write_with_retries(front->text)) {
    log_exact("Failed to set clipboard after 5 attempts");
    end_step();
    app.emit(events::kQueueUpdated, nullptr);
    return;
  }
  clock.sleep_for(milliseconds(100));
  // The keyboard stays ours from the releases to the chord: a user already
  // into the next Control+Shift+V must not have it cut in two, with its V
  // landing in their document as a character.
  (void)keys.send(platform::release_modifiers_batch(), platform::KeyHold::UntilNextBatch);
  clock.sleep_for(milliseconds(50));
  auto& board = platform::clipboard();
  const std::uint64_t reads = board.text_reads();
  // The target reads the clipboard when it handles Control+V. On a busy
  // machine that can come after the next step has written its text, which
  // would then be pasted twice: wait until the target has taken this one.
  // A chord that did not go out, or that no target took (the user's own
  // keys can turn it into another combination), leaves the text first.
  if (!keys.send(platform::paste_chord_batch(), platform::KeyHold::Batch)) {
    log_line("the paste keystroke could not be sent; the text stays first in the queue");
  } else if (!board.wait_for_text_read(reads, kTargetReadWait)) {
    log_line("no program took the pasted text; it stays first in the queue");
    unconfirmed = UnconfirmedPaste{front->serial, reads};
  } else if (remove_paste_queue_front(front->serial)) {
    app.emit(events::kQueueUpdated, nullptr);
  }
  clock.sleep_for(milliseconds(150));
  keys.give_back_keys();  // the target has handled the chord, or never will
  end_step();
}

}  // namespace corvane::clipboard
