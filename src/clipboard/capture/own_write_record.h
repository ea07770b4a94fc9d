#pragma once
// The record of the program's own last clipboard write (`written_text`,
// `written_image_hash`), through which the watcher knows that write when it
// sees it. Clearing the history must not forget the record before the
// watcher has looked at the clipboard, or a pick or a paste made just before
// the clear would come back as a new clip: a clear only marks the record,
// and the watcher forgets a marked record after its next look.

#include <cstdint>
#include <optional>
#include <string>

namespace corvane::clipboard {

// A write of our own begins: it replaces the record, which is no longer
// marked.
void record_written_text(std::string text);
void record_written_image(std::optional<std::uint64_t> hash);

// The history was cleared: the record is forgotten once the watcher has
// looked at the clipboard.
void forget_written_after_next_look();

// The watcher, before it reads the clipboard: which clears its look covers.
std::uint64_t written_record_clears();
// The watcher, after a look that began when `clears` had been counted:
// forgets the record when a clear up to then marked it.
void forget_written_if_marked(std::uint64_t clears);

// No mark left (tests).
void unmark_written_record();

}  // namespace corvane::clipboard
