#pragma once
// Pasting the front of the paste queue into the focused application: the
// text goes onto the clipboard marked as the program's own write, held
// modifiers are released and Control+V is sent. Steps run one at a time on
// a worker thread fed by a channel, so the UI thread never waits on the
// clipboard or on the sleeps between keystrokes. Where the clipboard can
// tell, a step ends only once the target has read its text (or two seconds
// have passed), so the next step's write never overtakes that read.

#include <condition_variable>
#include <deque>
#include <mutex>

#include "platform/app.h"

namespace corvane::clipboard {

// Unbounded first-in first-out channel of paste requests.
struct PasteChannel {
  std::mutex lock;
  std::condition_variable ready;
  std::deque<platform::App*> requests;
  bool closed = false;

  // False when the receiving side is gone.
  bool send(platform::App* app);
  // Waits for the next request; none once the channel is closed and drained.
  platform::App* receive();
  // True when a request is waiting.
  bool has_waiting();
  void close();
};

// A paste-next press. Presses less than 90 ms after the previous press
// (accepted or not) are dropped. Answers true when the request went to the
// worker; the first such request starts the worker.
bool request_paste_next(platform::App& app);

// Body of the worker: one paste step per request until the channel closes.
void paste_worker_thread(PasteChannel& channel);

// One paste step; an empty queue only emits `queue-empty`. When `channel`
// already holds the next request as the step ends, `paste_in_progress`
// stays set for it: otherwise the watcher could read this step's text just
// as the next step replaces `written_text`, and capture it as a new copy.
void paste_next_in_queue(platform::App& app, PasteChannel* channel = nullptr);

}  // namespace corvane::clipboard
