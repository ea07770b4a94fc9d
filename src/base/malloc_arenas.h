#pragma once
// The C library gives each thread that allocates under contention a heap
// arena of its own, up to eight per core, and an arena hands back to the
// system only what is free at its top. The async workers each build and drop
// clip-list answers of many megabytes, so with sixteen of them the UI process
// kept some 100-250 MB of freed memory spread over their arenas after a run
// of copies of long texts. Two arenas serve this program's few busy threads.

namespace corvane::platform {

inline constexpr int kMallocArenas = 2;

// At process entry, before any thread starts.
void limit_malloc_arenas();

}  // namespace corvane::platform
