#pragma once
// Reads the CLIPBOARD selection over an X connection of its own, so a read
// never depends on the main loop and can run on any thread (one at a time:
// the caller serialises). It also hears every change of the selection's
// owner through XFixes, which lets a waiting thread wake at once.
//
// A transfer is given up when the owner stays silent for a while, when it
// passes the size limit, or when the clipboard changes owner under it; never
// only because it takes long. A transfer given up for silence or a new owner
// is still drained in the background, so an owner that answers late is never
// left waiting for us; one past the limit is left where it stopped, so an
// owner that sends without end cannot keep us reading.
//
// Transfers come into properties of our window named from a fixed set of
// names (X never frees an interned name): a property left where it stopped
// is set aside, and once a few are, the next read moves to a new window,
// which takes them all away.

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

struct _XDisplay;
union _XEvent;

namespace corvane::platform::gtk {

// X11 ids without the X11 headers, whose macros (Status, None, ...) would
// clash with the program's own names.
using Window = unsigned long;
using Atom = unsigned long;
inline constexpr unsigned long kNone = 0;

// The CLIPBOARD owner as GDK's own connection sees it (main thread).
Window gdk_clipboard_owner();

class SelectionReader {
 public:
  // `superseded`: the clipboard changed owner during the transfer.
  enum class Outcome { ok, refused, silent, too_large, superseded };
  // The most bytes one transfer may bring: the decoder's image limit.
  static constexpr std::size_t kMaxBytes = 512u << 20;
  struct Transfer {
    Outcome outcome = Outcome::refused;
    std::string bytes;
  };

  // Called for each owner change with the new owner (none when the owner
  // went away).
  using OwnerChanged = std::function<void(Window owner)>;

  // Opens the connection; false when there is no display or no XFixes.
  // `max_bytes` (at most kMaxBytes) bounds each transfer.
  bool open(OwnerChanged on_change, std::chrono::milliseconds silence_limit,
            std::size_t max_bytes = kMaxBytes);

  // Handles what has arrived, without waiting.
  void pump();
  // Waits until `done()` holds, an owner change arrives, `wake_fd` becomes
  // readable (it is then drained) or `max` has passed.
  void wait(std::chrono::milliseconds max, int wake_fd, const std::function<bool()>& done);

  Window owner();
  Atom atom(const char* name);
  // The targets the owner offers; nothing when the transfer failed
  // (`outcome` tells how).
  std::optional<std::vector<Atom>> targets(Outcome& outcome);
  // The selection converted to `target`, INCR transfers included.
  Transfer convert(Atom target);

 private:
  struct Request {
    Atom property = kNone;
    Atom target = kNone;
    bool answered = false;
    Atom answer = kNone;  // the property named in the answer; none = refused
    bool incr = false;
    int chunks_ready = 0;
  };

  void handle(_XEvent& ev);
  bool wait_until(std::chrono::steady_clock::time_point deadline,
                  const std::function<bool()>& done);
  Atom next_property();
  void give_up(Atom property);
  // Leaves `property` as it is (a transfer past the limit): a name not in
  // use takes its place in the pool, or, when none is left, the next read
  // moves to a new window.
  void retire(Atom property);
  void make_window();
  void renew_window();
  enum class Take { taken, missing, too_large };
  // Reads and deletes `property` on our window into `bytes` (appended to it
  // when `append`), as long as `bytes` stays within the limit; a value that
  // would pass it is left in place.
  Take take_property(Atom property, Atom& type, std::string& bytes, bool append = false);
  // Waits for the current request's answer or chunk; `silent` or
  // `superseded` when neither came.
  Outcome await(const std::function<bool()>& done, std::uint64_t owner_changes_before);

  _XDisplay* dpy_ = nullptr;
  Window window_ = kNone;
  int fixes_event_base_ = 0;
  Atom clipboard_ = kNone, targets_ = kNone, incr_ = kNone;
  std::vector<Atom> names_;       // every property name this reader uses
  std::vector<Atom> properties_;  // the names reads take turns with
  std::size_t next_property_ = 0;
  std::set<Atom> left_;  // properties left where they stopped, on this window
  bool renew_window_ = false;
  std::set<Atom> abandoned_;  // asked and given up: a late answer is cleared away
  // INCR transfers given up, with the bytes dropped so far: every chunk is
  // taken and dropped, up to the limit.
  std::map<Atom, std::size_t> draining_;
  Request request_;
  bool owner_changed_ = false;
  std::uint64_t owner_changes_ = 0;  // owner changes heard so far
  OwnerChanged on_change_;
  std::chrono::milliseconds silence_limit_{1500};
  std::size_t max_bytes_ = kMaxBytes;
};

}  // namespace corvane::platform::gtk
