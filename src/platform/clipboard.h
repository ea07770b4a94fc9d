#pragma once
// The system clipboard facility. Every operation is one attempt; callers
// bring their own retry ladders. Safe to call from any thread.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/result.h"

namespace corvane::platform {

// 8-bit RGBA pixels, 4 bytes per pixel, rows top to bottom.
struct RgbaImage {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> rgba;
  // The copied PNG file itself when it already is an 8-bit RGBA PNG of
  // exactly these pixels, so an image clip can keep it without encoding
  // again; empty otherwise.
  std::string png{};
};

// The most pixel bytes one image decode may allocate: 512 MiB. Larger
// declared sizes are refused before any pixel buffer exists.
inline constexpr std::uint64_t max_image_bytes = 512ull * 1024 * 1024;

struct Clipboard {
  virtual ~Clipboard() = default;
  // Moves on every change of the clipboard's owner; 0 when unavailable.
  virtual std::uint32_t sequence_number() = 0;
  // The clipboard's text as UTF-8; fails when there is none or it cannot be read.
  virtual Result<std::string> get_text() = 0;
  // The clipboard's image as RGBA; fails when there is none or it cannot be decoded.
  virtual Result<RgbaImage> get_image() = 0;
  virtual Status set_text(const std::string& text) = 0;
  virtual Status set_image(const RgbaImage& image) = 0;
  // True when the current entry is marked secret by the application that
  // copied it (a password manager): it must never be stored.
  virtual bool is_hidden() = 0;

  // Whether the current entry offers a text / an image at all, as its owner
  // lists them; nothing when that cannot be told (then only a read can tell).
  virtual std::optional<bool> offers_text() { return std::nullopt; }
  virtual std::optional<bool> offers_image() { return std::nullopt; }

  // True when every change of the clipboard moves the sequence number and
  // ends a `wait_for_change` by itself, so nobody needs to look on a timer.
  virtual bool tells_changes() { return false; }
  // Waits at most `max`, returning sooner when the sequence number moves
  // away from `seen` or `wake` is called. The plain form only sleeps on the
  // process clock.
  virtual void wait_for_change(std::uint32_t seen, std::chrono::milliseconds max);
  // Ends a `wait_for_change` under way (or the next one) early. Any thread.
  virtual void wake() {}
  // How many times other programs have been given a text this program put
  // on the clipboard; 0 when this clipboard cannot tell.
  virtual std::uint64_t text_reads() { return 0; }
  // Waits at most `max` until `text_reads()` has moved past `seen`. False
  // only when it did not while a text of ours stayed on the clipboard; true
  // at once when this clipboard cannot tell or holds no text of ours.
  virtual bool wait_for_text_read(std::uint64_t seen, std::chrono::milliseconds max);
};

// The clipboard in force (installed by the backend at start, or by a test).
Clipboard& clipboard();
void set_clipboard(Clipboard* c);

}  // namespace corvane::platform
