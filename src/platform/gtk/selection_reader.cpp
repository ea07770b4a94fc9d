#include "platform/gtk/selection_reader.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>
#include <gdk/gdkx.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>

#include "base/huge_pages.h"

namespace corvane::platform::gtk {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kPropertyPool = 16;
// Names beyond the pool, which take the place of properties left where they
// stopped until the window is renewed.
constexpr int kSpareNames = 4;
// A property is read in slices of this many bytes, so no single reply
// (which Xlib holds whole) is larger.
constexpr std::size_t kSliceBytes = std::size_t(16) << 20;

Atom pool_atom(_XDisplay* dpy, int n) {
  return XInternAtom(dpy, ("CORVANE_SELECTION_" + std::to_string(n)).c_str(), False);
}

}  // namespace

Window gdk_clipboard_owner() {
  GdkDisplay* display = gdk_display_get_default();
  return XGetSelectionOwner(gdk_x11_display_get_xdisplay(display),
                            gdk_x11_get_xatom_by_name_for_display(display, "CLIPBOARD"));
}

void SelectionReader::make_window() {
  window_ = XCreateSimpleWindow(dpy_, DefaultRootWindow(dpy_), 0, 0, 1, 1, 0, 0, 0);
  XSelectInput(dpy_, window_, PropertyChangeMask);
  properties_.assign(names_.begin(), names_.begin() + kPropertyPool);
  next_property_ = 0;
}

void SelectionReader::renew_window() {
  // What the old window still holds goes with it; answers and chunks still
  // addressed to it are not ours to read any more.
  XDestroyWindow(dpy_, window_);
  abandoned_.clear();
  draining_.clear();
  left_.clear();
  renew_window_ = false;
  make_window();
}

bool SelectionReader::open(OwnerChanged on_change, std::chrono::milliseconds silence_limit,
                           std::size_t max_bytes) {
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
  max_bytes_ = std::min(max_bytes, kMaxBytes);
  clipboard_ = atom("CLIPBOARD");
  targets_ = atom("TARGETS");
  incr_ = atom("INCR");
  for (int i = 0; i < kPropertyPool + kSpareNames; ++i) names_.push_back(pool_atom(dpy_, i));
  make_window();
  const Window root = DefaultRootWindow(dpy_);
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
    ++owner_changes_;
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
      const Take took = take_property(asked, type, dropped);
      if (took == Take::too_large)
        retire(asked);
      else if (took == Take::taken && type == incr_)
        draining_.emplace(asked, 0);
    }
    return;
  }
  if (ev.type == PropertyNotify && ev.xproperty.window == window_ &&
      ev.xproperty.state == PropertyNewValue) {
    const Atom changed = ev.xproperty.atom;
    if (request_.incr && changed == request_.property) {
      ++request_.chunks_ready;
      return;
    }
    auto drained = draining_.find(changed);
    if (drained == draining_.end()) return;
    Atom type = None;
    std::string dropped;
    const Take took = take_property(changed, type, dropped);
    drained->second += dropped.size();
    if (took == Take::too_large || drained->second > max_bytes_) {
      draining_.erase(drained);
      retire(changed);
    } else if (took == Take::taken && dropped.empty()) {
      draining_.erase(drained);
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
    if (!abandoned_.count(p) && !draining_.count(p) && !left_.count(p)) return p;
  }
  return properties_[next_property_++ % properties_.size()];
}

void SelectionReader::give_up(Atom property) {
  if (request_.incr)
    draining_.emplace(property, 0);
  else
    abandoned_.insert(property);
  request_ = {};
}

void SelectionReader::retire(Atom property) {
  left_.insert(property);
  auto in_use = [&](Atom name) {
    return left_.count(name) ||
           std::find(properties_.begin(), properties_.end(), name) != properties_.end();
  };
  auto spare = std::find_if_not(names_.begin(), names_.end(), in_use);
  if (spare == names_.end()) {
    // Never in the middle of a read: the current request waits on this window.
    renew_window_ = true;
    return;
  }
  std::replace(properties_.begin(), properties_.end(), property, *spare);
}

SelectionReader::Take SelectionReader::take_property(Atom property, Atom& type, std::string& bytes,
                                                     bool append) {
  if (!append) bytes.clear();
  const std::size_t start = bytes.size();
  long offset = 0;  // in 32-bit units, as the protocol counts
  for (;;) {
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    const std::size_t room = max_bytes_ - std::min(max_bytes_, bytes.size());
    // One unit more than the room, so a value that does not fit shows.
    const long units = static_cast<long>(std::min(room, kSliceBytes) / 4 + 1);
    if (XGetWindowProperty(dpy_, window_, property, offset, units, False, AnyPropertyType, &type,
                           &format, &items, &after, &data) != Success ||
        type == None) {
      if (data) XFree(data);
      type = None;
      bytes.resize(start);
      return Take::missing;
    }
    // Xlib hands 32-bit items as longs.
    const std::size_t unit = format == 32 ? sizeof(long) : format == 16 ? sizeof(short) : 1;
    const std::size_t n = data ? items * unit : 0;
    if (n > room) {
      XFree(data);
      bytes.resize(start);
      return Take::too_large;
    }
    if (n) {
      platform::grow_in_huge_pages(bytes, bytes.size() + n, max_bytes_);
      bytes.append(reinterpret_cast<const char*>(data), n);
    }
    if (data) XFree(data);
    if (after == 0) break;
    offset += units;
  }
  // Deleting the property is what asks an incremental owner for more.
  XDeleteProperty(dpy_, window_, property);
  return Take::taken;
}

std::optional<std::vector<Atom>> SelectionReader::targets(Outcome& outcome) {
  Transfer t = convert(targets_);
  outcome = t.outcome;
  if (t.outcome != Outcome::ok) return std::nullopt;
  std::vector<Atom> atoms(t.bytes.size() / sizeof(Atom));
  std::copy_n(t.bytes.data(), atoms.size() * sizeof(Atom), reinterpret_cast<char*>(atoms.data()));
  return atoms;
}

SelectionReader::Outcome SelectionReader::await(const std::function<bool()>& done,
                                                std::uint64_t owner_changes_before) {
  // A new owner ends the wait: its offer is what the clipboard holds now,
  // and an old owner sending slowly must not hold up reading it.
  wait_until(Clock::now() + silence_limit_,
             [&] { return done() || owner_changes_ != owner_changes_before; });
  if (done()) return Outcome::ok;
  return owner_changes_ != owner_changes_before ? Outcome::superseded : Outcome::silent;
}

SelectionReader::Transfer SelectionReader::convert(Atom target) {
  Transfer out;
  pump();  // earlier events first, so a stale one is not taken for this answer
  if (renew_window_) renew_window();
  const std::uint64_t owner_changes = owner_changes_;
  request_ = {};
  request_.property = next_property();
  request_.target = target;
  const Atom property = request_.property;
  auto failed = [&](Outcome outcome) {
    if (outcome == Outcome::too_large) {
      retire(property);
      request_ = {};
    } else if (outcome == Outcome::silent || outcome == Outcome::superseded) {
      give_up(property);
    } else {
      request_ = {};
    }
    out.bytes.clear();
    out.bytes.shrink_to_fit();
    out.outcome = outcome;
    return std::move(out);
  };
  XConvertSelection(dpy_, clipboard_, target, property, window_, CurrentTime);
  XFlush(dpy_);
  if (Outcome o = await([&] { return request_.answered; }, owner_changes); o != Outcome::ok)
    return failed(o);
  if (request_.answer == None) return failed(Outcome::refused);
  Atom type = None;
  if (Take took = take_property(property, type, out.bytes); took != Take::taken)
    return failed(took == Take::too_large ? Outcome::too_large : Outcome::refused);
  if (type != incr_) {
    request_ = {};
    out.outcome = Outcome::ok;
    return out;
  }

  // Incremental: the value was a lower bound of the size, which an owner can
  // make up; room is made only for what arrives. Deleting the value asked
  // for the first chunk. Each chunk is deleted at once to ask for the next;
  // an empty one ends the transfer.
  std::string whole;
  request_.incr = true;
  for (;;) {
    if (Outcome o = await([&] { return request_.chunks_ready > 0; }, owner_changes);
        o != Outcome::ok)
      return failed(o);
    --request_.chunks_ready;
    const std::size_t before = whole.size();
    const Take took = take_property(property, type, whole, true);
    if (took == Take::too_large) return failed(Outcome::too_large);
    if (took == Take::missing) continue;  // a notice without a value
    if (whole.size() == before) break;
  }
  request_ = {};
  out.bytes = std::move(whole);
  out.outcome = Outcome::ok;
  return out;
}

}  // namespace corvane::platform::gtk
