#include "base/malloc_arenas.h"

#include <malloc.h>

namespace corvane::platform {

void limit_malloc_arenas() {
  mallopt(M_ARENA_MAX, kMallocArenas);
  // Either setting also stops the library from moving both on its own.
  mallopt(M_MMAP_THRESHOLD, static_cast<int>(kOwnMappingBytes));
  mallopt(M_TRIM_THRESHOLD, static_cast<int>(kHeapTopKeptBytes));
}

}  // namespace corvane::platform
