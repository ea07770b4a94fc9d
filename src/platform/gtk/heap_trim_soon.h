#pragma once
// A large answer to a page (a whole clip list of long texts) leaves many
// megabytes freed between blocks still in use, which stay with this process
// until malloc_trim hands them back. The trim after a collection may come
// before the pages' last answers, so each large answer handed over asks for
// a trim of its own once the answers pause.

#include <cstddef>

namespace corvane::platform::gtk {

// Answers of at least this many bytes of text ask for a trim...
inline constexpr std::size_t kTrimAfterAnswerBytes = std::size_t(1) << 20;
// ...which runs this long after the last of them.
inline constexpr unsigned kTrimAfterAnswersMs = 1000;

// Notes an answer of `bytes` handed to a page. UI thread.
void trim_heap_after_answer(std::size_t bytes);

}  // namespace corvane::platform::gtk
