#include "platform/clipboard.h"

#include "platform/clock.h"

namespace corvane::platform {
namespace {

// Answers until a backend installs the real clipboard: nothing is there.
struct NoClipboard final : Clipboard {
  std::uint32_t sequence_number() override { return 0; }
  Result<std::string> get_text() override { return fail("no clipboard"); }
  Result<RgbaImage> get_image() override { return fail("no clipboard"); }
  Status set_text(const std::string&) override { return Status::fail("no clipboard"); }
  Status set_image(const RgbaImage&) override { return Status::fail("no clipboard"); }
  bool is_hidden() override { return false; }
};

NoClipboard no_clipboard;
Clipboard* current = &no_clipboard;

}  // namespace

// The sequence number seen is ignored, so this sleeps for the full time even after a change.
void Clipboard::wait_for_change(std::uint32_t, std::chrono::milliseconds max) {
  clock().sleep_for(max);
}

bool Clipboard::wait_for_text_read(std::uint64_t, std::chrono::milliseconds) { return true; }

Clipboard& clipboard() { return *current; }
// The pointer is not owned: `c` must outlive its time in force.
void set_clipboard(Clipboard* c) { current = c ? c : &no_clipboard; }

}  // namespace corvane::platform
