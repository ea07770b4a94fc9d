#pragma once
// A scriptable in-memory clipboard for tests: holds a text, an image, both or
// nothing; can fail the next attempts of any operation; counts every call.

#include <array>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

#include "platform/clipboard.h"

namespace corvane::platform::fake {

enum class ClipboardOp : std::size_t {
  sequence_number,
  get_text,
  get_image,
  set_text,
  set_image,
  is_hidden,
};
inline constexpr std::size_t clipboard_op_count = 6;

struct FakeClipboard final : Clipboard {
  std::uint32_t sequence_number() override;
  // Fails with "no text on the clipboard" when none is held.
  Result<std::string> get_text() override;
  // Fails with "no image on the clipboard" when none is held.
  Result<RgbaImage> get_image() override;
  // A successful write replaces the whole content and moves the sequence
  // number on (unless it is 0: "unavailable" stays unavailable).
  Status set_text(const std::string& text) override;
  Status set_image(const RgbaImage& image) override;
  bool is_hidden() override;
  // Nothing (cannot tell) unless `list_offers` was called; then whether a
  // text / an image is held.
  std::optional<bool> offers_text() override;
  std::optional<bool> offers_image() override;
  // False unless `tell_changes` was called.
  bool tells_changes() override;
  // As scripted with `script_text_reads`: by default, reads cannot be told.
  std::uint64_t text_reads() override;
  bool wait_for_text_read(std::uint64_t seen, std::chrono::milliseconds max) override;

  // Scripting. The content setters do not move the sequence number and are
  // not counted as calls: they stand for another application copying.
  void hold(std::optional<std::string> text, std::optional<RgbaImage> image);
  void hold_text(std::string text);
  void hold_image(RgbaImage image);
  void clear();
  void set_sequence(std::uint32_t seq);
  void set_hidden(bool hidden);
  // Makes the clipboard list what it holds, as an X11 owner's targets do.
  void list_offers(bool listed);
  // Makes the clipboard say it tells of every change, as one whose system
  // notifies owner changes does.
  void tell_changes(bool tells);
  // The next `n` calls of `op` fail (get/set with `error`; sequence_number
  // answers 0; is_hidden answers false).
  void fail_next(ClipboardOp op, int n, std::string error = "clipboard is busy");
  // The next `n` calls of `op` run out of memory (throw std::bad_alloc), as
  // reading a huge copy can.
  void exhaust_memory_next(ClipboardOp op, int n);
  // From now on a wait for a text read answers `taken` at once, as a
  // clipboard that counts reads of our texts does.
  void script_text_reads(bool taken);
  // Another program takes a text of ours.
  void add_text_read();

  // Inspection.
  int calls(ClipboardOp op);
  std::optional<std::string> text();
  std::optional<RgbaImage> image();

 private:
  // True when this call of `op` is scripted to fail; counts the call.
  bool enter(ClipboardOp op);

  std::mutex m_;
  std::optional<std::string> text_;
  std::optional<RgbaImage> image_;
  std::uint32_t seq_ = 1;
  bool hidden_ = false;
  bool offers_listed_ = false;
  bool tells_changes_ = false;
  std::optional<bool> reads_taken_;
  std::uint64_t text_reads_ = 0;
  std::array<int, clipboard_op_count> calls_{};
  std::array<int, clipboard_op_count> failures_left_{};
  std::array<int, clipboard_op_count> exhausted_left_{};
  std::array<std::string, clipboard_op_count> failure_text_{};
};

}  // namespace corvane::platform::fake
