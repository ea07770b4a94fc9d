/*
 * Keeps the process's windows and event handlers in one registry, with one mutex guarding both
 * lists. Lookups return shared pointers or a copied list, so a window stays alive for its caller
 * even after it leaves the registry.
 */
#include "platform/window.h"

#include <algorithm>
#include <mutex>

namespace corvane::platform {
namespace {

struct Registry {
  std::mutex m;
  std::vector<std::shared_ptr<Window>> windows;
  std::vector<WindowEventHandler> handlers;
};

Registry& registry() {
  static Registry* r = new Registry;  // never destroyed: detached threads may look up windows
  return *r;
}

}  // namespace

std::shared_ptr<Window> window(std::string_view label) {
  auto& r = registry();
  std::lock_guard lock(r.m);
  for (auto& w : r.windows)
    if (w->label() == label) return w;
  return nullptr;
}

std::vector<std::shared_ptr<Window>> windows() {
  auto& r = registry();
  std::lock_guard lock(r.m);
  // A snapshot: windows added or removed later don't change it.
  return r.windows;
}

void add_window(std::shared_ptr<Window> w) {
  auto& r = registry();
  std::lock_guard lock(r.m);
  // A label names one window at most, so a newcomer replaces its namesake. This must come before
  // the move, which empties w.
  std::erase_if(r.windows, [&](auto& x) { return x->label() == w->label(); });
  r.windows.push_back(std::move(w));
}

void remove_window(std::string_view label) {
  auto& r = registry();
  std::lock_guard lock(r.m);
  std::erase_if(r.windows, [&](auto& x) { return x->label() == label; });
}

void clear_windows() {
  auto& r = registry();
  std::lock_guard lock(r.m);
  r.windows.clear();
}

void add_window_event_handler(WindowEventHandler h) {
  auto& r = registry();
  std::lock_guard lock(r.m);
  r.handlers.push_back(std::move(h));
}

void clear_window_event_handlers() {
  auto& r = registry();
  std::lock_guard lock(r.m);
  r.handlers.clear();
}

bool deliver_window_event(Window& w, WindowEvent& event) {
  // Handlers run from a copy, outside the lock: the mutex isn't recursive, so one that looked up a
  // window would otherwise deadlock. Handlers added or cleared meanwhile count from the next
  // event.
  std::vector<WindowEventHandler> handlers;
  {
    auto& r = registry();
    std::lock_guard lock(r.m);
    handlers = r.handlers;
  }
  for (auto& h : handlers) h(w, event);
  // Read after all handlers have run, so any one of them can keep the window open.
  return event.kind == WindowEventKind::CloseRequested && !event.close_prevented;
}

}  // namespace corvane::platform
