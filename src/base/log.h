#pragma once
// Diagnostics: plain lines on standard error, no levels and no log file.
// Each line is written whole under one lock, so lines from different threads
// never interleave, and without allocating, so a line can still be written
// when the memory ran out.

#include <cstdio>
#include <mutex>
#include <string_view>

namespace corvane {

namespace detail {
inline void write_log_line(std::string_view prefix, std::string_view text) {
  static std::mutex lock;
  std::lock_guard hold(lock);
  if (!prefix.empty()) std::fwrite(prefix.data(), 1, prefix.size(), stderr);
  if (!text.empty()) std::fwrite(text.data(), 1, text.size(), stderr);
  std::fputc('\n', stderr);
  std::fflush(stderr);
}
}  // namespace detail

// The program's own line: "[corvane] " and `text`.
inline void log_line(std::string_view text) { detail::write_log_line("[corvane] ", text); }

// A line written exactly as `text`: for the few lines whose whole text other
// programs and tests look for, and for the trace lines the benchmarks read.
inline void log_exact(std::string_view text) { detail::write_log_line({}, text); }

}  // namespace corvane
