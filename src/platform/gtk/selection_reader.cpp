#include "platform/gtk/selection_reader.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>
#include <gdk/gdkx.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>

#include "platform/huge_pages.h"

namespace corvane::platform::gtk {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kPropertyPool = 16;

}  // namespace

Window gdk_clipboard_owner() {
  GdkDisplay* display = gdk_display_get_default();
  return XGetSelectionOwner(gdk_x11_display_get_xdisplay(display),
                            gdk_x11_get_xatom_by_name_for_display(display, "CLIPBOARD"));
}

bool SelectionReader::open(OwnerChanged on_change, std::chrono::milliseconds silence_limit) {
  dpy_ = XOpenDisplay(nullptr);
  if (!dpy_) return false;
  int error_base = 0;
  if (!XFixesQueryExtension(dpy_, &fixes_event_base_, &error_base)) {
    XCloseDisplay(dpy_);
    dpy_ = nullptr;
    return false;
  }
  on_change_ = std::move(on_change);
  silence_limit_ = silence_limit;
  clipboard_ = atom("CLIPBOARD");
  targets_ = atom("TARGETS");
  incr_ = atom("INCR");
  for (int i = 0; i < kPropertyPool; ++i)
    properties_.push_back(atom(("CORVANE_SELECTION_" + std::to_string(i)).c_str()));
  const Window root = DefaultRootWindow(dpy_);
  window_ = XCreateSimpleWindow(dpy_, root, 0, 0, 1, 1, 0, 0, 0);
  XSelectInput(dpy_, window_, PropertyChangeMask);
  XFixesSelectSelectionInput(dpy_, root, clipboard_,
                             XFixesSetSelectionOwnerNotifyMask |
                                 XFixesSelectionWindowDestroyNotifyMask |
                                 XFixesSelectionClientCloseNotifyMask);
  XSync(dpy_, False);
  return true;
}

Atom SelectionReader::atom(const char* name) { return XInternAtom(dpy_, name, False); }

Window SelectionReader::owner() { return XGetSelectionOwner(dpy_, clipboard_); }

void SelectionReader::handle(_XEvent& ev) {
  if (ev.type == fixes_event_base_ + XFixesSelectionNotify) {
    auto& fixes = reinterpret_cast<XFixesSelectionNotifyEvent&>(ev);
    if (fixes.selection != clipboard_) return;
    owner_changed_ = true;
    if (on_change_) on_change_(fixes.owner);
    return;
  }
  if (ev.type == SelectionNotify && ev.xselection.requestor == window_) {
    const Atom asked = ev.xselection.property;
    if (request_.property != None && !request_.answered &&
        ev.xselection.target == request_.target && (asked == request_.property || asked == None)) {
      request_.answered = true;
      request_.answer = asked;
      return;
    }
    // A late answer to a request we gave up: take it away, and when it
    // starts an incremental transfer, drain that too.
    if (abandoned_.erase(asked) != 0) {
      Atom type = None;
      std::string dropped;
      if (take_property(asked, type, dropped) && type == incr_) draining_.insert(asked);
    }
    return;
  }
  if (ev.type == PropertyNotify && ev.xproperty.window == window_ &&
      ev.xproperty.state == PropertyNewValue) {
    const Atom changed = ev.xproperty.atom;
    if (request_.incr && changed == request_.property) {
      ++request_.chunks_ready;
    } else if (draining_.count(changed) != 0) {
      Atom type = None;
      std::string dropped;
      if (take_property(changed, type, dropped) && dropped.empty()) draining_.erase(changed);
    }
  }
}

void SelectionReader::pump() {
  while (XPending(dpy_) > 0) {
    XEvent ev;
    XNextEvent(dpy_, &ev);
    handle(ev);
  }
}

bool SelectionReader::wait_until(Clock::time_point deadline, const std::function<bool()>& done) {
  for (;;) {
    pump();
    if (done()) return true;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return false;
    pollfd fd{ConnectionNumber(dpy_), POLLIN, 0};
    ::poll(&fd, 1, static_cast<int>(left.count()));
  }
}

void SelectionReader::wait(std::chrono::milliseconds max, int wake_fd,
                           const std::function<bool()>& done) {
  const auto deadline = Clock::now() + max;
  owner_changed_ = false;
  for (;;) {
    pump();
    if (owner_changed_ || done()) return;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return;
    pollfd fds[2] = {{ConnectionNumber(dpy_), POLLIN, 0}, {wake_fd, POLLIN, 0}};
    ::poll(fds, wake_fd >= 0 ? 2 : 1, static_cast<int>(left.count()));
    if (wake_fd >= 0 && (fds[1].revents & POLLIN)) {
      std::uint64_t count = 0;
      [[maybe_unused]] auto n = ::read(wake_fd, &count, sizeof count);
      return;
    }
  }
}

Atom SelectionReader::next_property() {
  // A property still in use by a transfer we gave up is skipped while
  // another is free.
  for (int tries = 0; tries < kPropertyPool; ++tries) {
    Atom p = properties_[next_property_++ % properties_.size()];
    if (!abandoned_.count(p) && !draining_.count(p)) return p;
  }
  return properties_[next_property_++ % properties_.size()];
}

void SelectionReader::give_up(Atom property) {
  if (request_.incr)
    draining_.insert(property);
  else
    abandoned_.insert(property);
  request_ = {};
}

bool SelectionReader::take_property(Atom property, Atom& type, std::string& bytes, bool append) {
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  // The whole value in one reply (the length counts 32-bit units).
  if (XGetWindowProperty(dpy_, window_, property, 0, 0x1FFFFFFF, True, AnyPropertyType, &type,
                         &format, &items, &after, &data) != Success) {
    type = None;
    return false;
  }
  if (!append) bytes.clear();
  if (data) {
    // Xlib hands 32-bit items as longs.
    const std::size_t unit = format == 32 ? sizeof(long) : format == 16 ? sizeof(short) : 1;
    platform::grow_in_huge_pages(bytes, bytes.size() + items * unit);
    bytes.append(reinterpret_cast<const char*>(data), items * unit);
    XFree(data);
  }
  return type != None;
}

std::optional<std::vector<Atom>> SelectionReader::targets(bool& silent) {
  Transfer t = convert(targets_);
  silent = t.outcome == Outcome::silent;
  if (t.outcome != Outcome::ok) return std::nullopt;
  std::vector<Atom> atoms(t.bytes.size() / sizeof(Atom));
  std::copy_n(t.bytes.data(), atoms.size() * sizeof(Atom), reinterpret_cast<char*>(atoms.data()));
  return atoms;
}

SelectionReader::Transfer SelectionReader::convert(Atom target) {
  Transfer out;
  pump();  // earlier events first, so a stale one is not taken for this answer
  request_ = {};
  request_.property = next_property();
  request_.target = target;
  const Atom property = request_.property;
  XConvertSelection(dpy_, clipboard_, target, property, window_, CurrentTime);
  XFlush(dpy_);
  if (!wait_until(Clock::now() + silence_limit_, [&] { return request_.answered; })) {
    give_up(property);
    out.outcome = Outcome::silent;
    return out;
  }
  if (request_.answer == None) {
    request_ = {};
    return out;  // refused
  }
  Atom type = None;
  if (!take_property(property, type, out.bytes)) {
    request_ = {};
    return out;
  }
  if (type != incr_) {
    request_ = {};
    out.outcome = Outcome::ok;
    return out;
  }

  // Incremental: the value was a lower bound of the size; deleting it asked
  // for the first chunk. Each chunk is deleted at once to ask for the next;
  // an empty one ends the transfer.
  std::string whole;
  if (out.bytes.size() >= sizeof(long)) {
    long bound = 0;
    std::copy_n(out.bytes.data(), sizeof bound, reinterpret_cast<char*>(&bound));
    if (bound > 0 && bound < (long(1) << 32))
      platform::grow_in_huge_pages(whole, std::size_t(bound));
  }
  request_.incr = true;
  for (;;) {
    if (!wait_until(Clock::now() + silence_limit_, [&] { return request_.chunks_ready > 0; })) {
      give_up(property);
      out.bytes.clear();
      out.outcome = Outcome::silent;
      return out;
    }
    --request_.chunks_ready;
    const std::size_t before = whole.size();
    if (!take_property(property, type, whole, true)) continue;  // a notice without a value
    if (whole.size() == before) break;
  }
  request_ = {};
  out.bytes = std::move(whole);
  out.outcome = Outcome::ok;
  return out;
}

}  // namespace corvane::platform::gtk
