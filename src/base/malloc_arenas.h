#pragma once
// The C library gives each thread that allocates under contention a heap
// arena of its own, up to eight per core, and an arena hands back to the
// system only what is free at its top. The async workers each build and drop
// clip-list answers of many megabytes, so with sixteen of them the UI process
// kept some 100-250 MB of freed memory spread over their arenas after a run
// of copies of long texts. Two arenas serve this program's few busy threads.
//
// The library also raises its thresholds as it goes: each large block freed
// makes blocks up to that size come from the heap, and lets the heap keep
// twice that free at its top. After a few whole lists of long texts a
// worker's arena kept some 30-40 MB free at its top, which malloc_trim does
// not give back in an arena other than the main one. Fixed thresholds keep
// large blocks in mappings of their own and hand a heap's top back as soon as
// it grows past a few megabytes.

#include <cstddef>

namespace corvane::platform {

inline constexpr int kMallocArenas = 2;
// Blocks of at least this size are mapped on their own (and unmapped when
// freed).
inline constexpr std::size_t kOwnMappingBytes = std::size_t(1) << 20;
// A heap whose free top grows past this gives it back at once.
inline constexpr std::size_t kHeapTopKeptBytes = std::size_t(2) << 20;

// At process entry, before any thread starts.
void limit_malloc_arenas();

}  // namespace corvane::platform
