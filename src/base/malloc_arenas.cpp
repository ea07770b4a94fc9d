#include "base/malloc_arenas.h"

#include <malloc.h>

namespace corvane::platform {

void limit_malloc_arenas() { mallopt(M_ARENA_MAX, kMallocArenas); }

}  // namespace corvane::platform
