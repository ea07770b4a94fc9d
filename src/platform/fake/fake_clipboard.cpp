/*
 * Plays a clipboard from fields guarded by one mutex. Scripting calls set the content and
 * per-operation failure counts; the operations listed in ClipboardOp pass through enter(), which
 * counts the call and uses up those failures before the content is looked at.
 */
#include "platform/fake/fake_clipboard.h"

#include <new>
#include <utility>

namespace corvane::platform::fake {
namespace {
// The enumerator's value is the slot in the per-operation arrays, so the values must run from 0
// without gaps and stay below clipboard_op_count.
std::size_t index(ClipboardOp op) { return static_cast<std::size_t>(op); }
}  // namespace

// The caller must hold m_. Failed calls are counted too, and memory exhaustion is used up before
// plain failures: with one exhaustion and two failures scripted, the first call throws, the second
// and third return true and the fourth goes through.
bool FakeClipboard::enter(ClipboardOp op) {
  ++calls_[index(op)];
  if (int& exhausted = exhausted_left_[index(op)]; exhausted > 0) {
    --exhausted;
    throw std::bad_alloc();
  }
  int& left = failures_left_[index(op)];
  if (left <= 0) return false;
  --left;
  return true;
}

std::uint32_t FakeClipboard::sequence_number() {
  std::lock_guard lock(m_);
  return enter(ClipboardOp::sequence_number) ? 0 : seq_;
}

Result<std::string> FakeClipboard::get_text() {
  std::lock_guard lock(m_);
  if (enter(ClipboardOp::get_text)) return fail(failure_text_[index(ClipboardOp::get_text)]);
  if (!text_) return fail("no text on the clipboard");
  return Result<std::string>::ok(*text_);
}

Result<RgbaImage> FakeClipboard::get_image() {
  std::lock_guard lock(m_);
  if (enter(ClipboardOp::get_image)) return fail(failure_text_[index(ClipboardOp::get_image)]);
  if (!image_) return fail("no image on the clipboard");
  return Result<RgbaImage>::ok(*image_);
}

Status FakeClipboard::set_text(const std::string& text) {
  std::lock_guard lock(m_);
  // Checked before anything is changed, so a failed write leaves the content and the sequence
  // number as they were.
  if (enter(ClipboardOp::set_text))
    return Status::fail(failure_text_[index(ClipboardOp::set_text)]);
  text_ = text;
  image_.reset();
  if (seq_ != 0) ++seq_;
  return ok_status();
}

Status FakeClipboard::set_image(const RgbaImage& image) {
  std::lock_guard lock(m_);
  if (enter(ClipboardOp::set_image))
    return Status::fail(failure_text_[index(ClipboardOp::set_image)]);
  text_.reset();
  image_ = image;
  if (seq_ != 0) ++seq_;
  return ok_status();
}

bool FakeClipboard::tells_changes() {
  std::lock_guard lock(m_);
  return tells_changes_;
}

void FakeClipboard::tell_changes(bool tells) {
  std::lock_guard lock(m_);
  tells_changes_ = tells;
}

bool FakeClipboard::is_hidden() {
  std::lock_guard lock(m_);
  // A scripted failure answers false even while hidden_ is set.
  return enter(ClipboardOp::is_hidden) ? false : hidden_;
}

// Does not pass through enter(), so it is neither counted nor made to fail; the same goes for
// offers_image() and tells_changes().
std::optional<bool> FakeClipboard::offers_text() {
  std::lock_guard lock(m_);
  if (!offers_listed_) return std::nullopt;
  return text_.has_value();
}

std::optional<bool> FakeClipboard::offers_image() {
  std::lock_guard lock(m_);
  if (!offers_listed_) return std::nullopt;
  return image_.has_value();
}

void FakeClipboard::list_offers(bool listed) {
  std::lock_guard lock(m_);
  offers_listed_ = listed;
}

// Both parts are replaced together, so a part passed as nothing is cleared. A test that wants the
// copy noticed by its number must also call set_sequence().
void FakeClipboard::hold(std::optional<std::string> text, std::optional<RgbaImage> image) {
  std::lock_guard lock(m_);
  text_ = std::move(text);
  image_ = std::move(image);
}

// These three leave the locking to hold(), because m_ cannot be locked twice by one thread.
void FakeClipboard::hold_text(std::string text) { hold(std::move(text), std::nullopt); }
void FakeClipboard::hold_image(RgbaImage image) { hold(std::nullopt, std::move(image)); }
void FakeClipboard::clear() { hold(std::nullopt, std::nullopt); }

void FakeClipboard::set_sequence(std::uint32_t seq) {
  std::lock_guard lock(m_);
  seq_ = seq;
}

void FakeClipboard::set_hidden(bool hidden) {
  std::lock_guard lock(m_);
  hidden_ = hidden;
}

void FakeClipboard::fail_next(ClipboardOp op, int n, std::string error) {
  std::lock_guard lock(m_);
  // Replaces the count left rather than adding to it: 3 and then 1 leaves one failure, and 0
  // cancels them.
  failures_left_[index(op)] = n;
  failure_text_[index(op)] = std::move(error);
}

std::uint64_t FakeClipboard::text_reads() {
  std::lock_guard lock(m_);
  return text_reads_;
}

// Returns without blocking, whatever `max` is. When scripted with false and `seen` is 2, a count
// of 3 gives true and a count of 2 gives false.
bool FakeClipboard::wait_for_text_read(std::uint64_t seen, std::chrono::milliseconds max) {
  std::lock_guard lock(m_);
  if (!reads_taken_) return Clipboard::wait_for_text_read(seen, max);
  return text_reads_ > seen || *reads_taken_;
}

void FakeClipboard::script_text_reads(bool taken) {
  std::lock_guard lock(m_);
  reads_taken_ = taken;
}

void FakeClipboard::add_text_read() {
  std::lock_guard lock(m_);
  ++text_reads_;
}

void FakeClipboard::exhaust_memory_next(ClipboardOp op, int n) {
  std::lock_guard lock(m_);
  exhausted_left_[index(op)] = n;
}

int FakeClipboard::calls(ClipboardOp op) {
  std::lock_guard lock(m_);
  return calls_[index(op)];
}

// Reads the field directly, so looking does not raise the call count or use up a scripted failure.
std::optional<std::string> FakeClipboard::text() {
  std::lock_guard lock(m_);
  return text_;
}

std::optional<RgbaImage> FakeClipboard::image() {
  std::lock_guard lock(m_);
  return image_;
}

}  // namespace corvane::platform::fake
