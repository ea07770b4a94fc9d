/*
 * Keeps a window's state in plain fields so that tests can drive and inspect it. Operations go
 * through `note`, which logs the name and looks up an injected failure; setters then change their
 * field only on success, while queries hand the status and a value to `answer`. A failed operation
 * is therefore logged but leaves the state as it was. Failures stay in the map after use, so they
 * repeat until the test removes them.
 */
#include "platform/fake/fake_window.h"

#include <cmath>

namespace corvane::platform::fake {
namespace {

// The value is worked out before the status is looked at, and is dropped when the status is a
// failure.
template <class T>
Result<T> answer(const Status& s, T value) {
  return s ? Result<T>::ok(std::move(value)) : fail(s.error);
}

std::optional<Monitor> holding(const std::vector<Monitor>& list, Point p) {
  // List order decides between overlapping monitors: the first that holds the point is answered,
  // as a copy.
  for (auto& m : list)
    if (rect_contains(m.rect, p)) return m;
  return std::nullopt;
}

}  // namespace

Status FakeWindow::note(const std::string& op) {
  calls.push_back(op);
  auto it = failures.find(op);
  return it == failures.end() ? ok_status() : Status::fail(it->second);
}

Status FakeWindow::show() {
  auto s = note("show");
  if (s) visible = true;
  return s;
}

Status FakeWindow::hide() {
  auto s = note("hide");
  // Hiding also takes the focus away; `show` does not give it back.
  if (s) visible = false, focused = false;
  return s;
}

Status FakeWindow::set_focus() {
  auto s = note("set_focus");
  if (s) focused = true;
  return s;
}

Status FakeWindow::close() {
  auto s = note("close");
  if (!s) return s;
  WindowEvent e;
  e.kind = WindowEventKind::CloseRequested;
  // When the delivery answers false the window stays open, yet the call still returns success;
  // `closed` tells the two outcomes apart.
  if (deliver_window_event(*this, e)) closed = true, visible = false;
  return s;
}

Status FakeWindow::minimize() {
  auto s = note("minimize");
  if (s) minimized = true;
  return s;
}

Status FakeWindow::maximize() {
  auto s = note("maximize");
  if (s) maximized = true;
  return s;
}

Status FakeWindow::unmaximize() {
  auto s = note("unmaximize");
  if (s) maximized = false;
  return s;
}

// Neither this nor `start_dragging` changes `position`; the log entry is their only trace.
Status FakeWindow::center() { return note("center"); }
Status FakeWindow::start_dragging() { return note("start_dragging"); }
Result<bool> FakeWindow::is_visible() { return answer(note("is_visible"), visible); }
Result<bool> FakeWindow::is_focused() { return answer(note("is_focused"), focused); }
Result<bool> FakeWindow::is_maximized() { return answer(note("is_maximized"), maximized); }
Result<bool> FakeWindow::is_minimized() { return answer(note("is_minimized"), minimized); }
Result<bool> FakeWindow::is_always_on_top() {
  return answer(note("is_always_on_top"), always_on_top);
}
Result<bool> FakeWindow::is_resizable() { return answer(note("is_resizable"), resizable); }
Result<std::string> FakeWindow::title() { return answer(note("title"), window_title); }
// No frame is modelled, so the inner and outer sizes are equal, and so are the two positions.
Result<PhysicalSize> FakeWindow::inner_size() { return answer(note("inner_size"), size); }
Result<PhysicalSize> FakeWindow::outer_size() { return answer(note("outer_size"), size); }
Result<PhysicalPosition> FakeWindow::inner_position() {
  return answer(note("inner_position"), position);
}
Result<PhysicalPosition> FakeWindow::outer_position() {
  return answer(note("outer_position"), position);
}

Status FakeWindow::set_size(LogicalSize s) {
  // Forwarding to the physical overload logs a single `set_size` per call. At scale 1.25 a width
  // of 801 gives 1001.25, stored as 1001.
  return set_size(PhysicalSize{std::uint32_t(std::lround(s.width * scale)),
                               std::uint32_t(std::lround(s.height * scale))});
}

Status FakeWindow::set_size(PhysicalSize s) {
  auto st = note("set_size");
  if (st) size = s;
  return st;
}

Status FakeWindow::set_position(LogicalPosition p) {
  // Halves round away from zero: at scale 1.0, -10.5 becomes -11.
  return set_position(PhysicalPosition{std::int32_t(std::lround(p.x * scale)),
                                       std::int32_t(std::lround(p.y * scale))});
}

Status FakeWindow::set_position(PhysicalPosition p) {
  auto st = note("set_position");
  if (st) position = p;
  return st;
}

Status FakeWindow::set_always_on_top(bool on) {
  auto s = note("set_always_on_top");
  if (s) always_on_top = on;
  return s;
}

Status FakeWindow::set_ignore_cursor_events(bool ignore) {
  auto s = note("set_ignore_cursor_events");
  if (s) ignore_cursor = ignore;
  return s;
}

Result<double> FakeWindow::scale_factor() { return answer(note("scale_factor"), scale); }

Result<std::optional<Monitor>> FakeWindow::current_monitor() {
  // Dividing by 2.0 keeps the half pixel: a window 801 wide at x 0 has its centre at 400.5.
  Point centre{position.x + size.width / 2.0, position.y + size.height / 2.0};
  return answer(note("current_monitor"), holding(monitors, centre));
}

Result<std::optional<Monitor>> FakeWindow::primary_monitor() {
  std::optional<Monitor> m = primary;
  // An explicit `primary` wins and need not be in `monitors`; with neither set, the answer is a
  // success holding an empty optional.
  if (!m && !monitors.empty()) m = monitors.front();
  return answer(note("primary_monitor"), m);
}

Result<std::vector<Monitor>> FakeWindow::available_monitors() {
  return answer(note("available_monitors"), monitors);
}

Result<std::optional<Monitor>> FakeWindow::monitor_from_point(double x, double y) {
  return answer(note("monitor_from_point"), holding(monitors, Point{x, y}));
}

Status FakeWindow::eval(std::string_view script) {
  auto s = note("eval");
  // Stores its own copy, since the view may not outlive the call; the script is not run.
  if (s) scripts.emplace_back(script);
  return s;
}

std::shared_ptr<FakeWindow> add_fake_window(const std::string& label) {
  auto w = std::make_shared<FakeWindow>(label);
  add_window(w);
  return w;
}

}  // namespace corvane::platform::fake
