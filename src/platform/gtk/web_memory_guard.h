#pragma once
// The engine's memory-pressure monitor reads the system's memory every five
// seconds for the life of the program (a third of an idle minute's CPU, and
// most of a hidden program's wake-ups); its off switch also takes away the
// web process's own reaction to its memory limit. The program turns it off
// and holds the limit itself: it looks at the web process's memory only when
// the pages have just changed (a served collection request, a hide), with
// one read of a small /proc file, and past the limit reloads the hidden
// pages, which then start again from what the store and storage hold.

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include <webkit2/webkit2.h>

namespace corvane::platform::gtk {

// The web process's memory limit, as the engine's own net had it.
inline constexpr std::uint64_t kWebMemoryLimitBytes = std::uint64_t{1024} << 20;

// Turns the engine's monitor off; before the web context is made.
void disable_engine_memory_monitor();

// The private resident bytes of `pid` (resident less shared pages), or
// nothing when it cannot be read.
std::optional<std::uint64_t> private_resident_bytes(pid_t pid);

// The processes below `pid` (children, their children...) named `comm`.
std::vector<pid_t> descendants_named(pid_t pid, std::string_view comm);

// Reloads every hidden page when a web process of this program is past the
// limit. UI thread.
void guard_web_memory();

// The same once a collection asked for just now has had time to run (a
// second); a later call within that time joins it. UI thread.
void guard_web_memory_soon();

}  // namespace corvane::platform::gtk
