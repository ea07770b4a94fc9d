/*
 * Rounds a buffer inward to 2 MiB borders and advises only what lies between.
 */
#include "base/huge_pages.h"

#include <sys/mman.h>

#include <cstdint>

namespace corvane::platform {

void advise_huge_pages(void* p, std::size_t n) {
  if (n < kHugePageWorthy) return;
  constexpr std::uintptr_t kHuge = std::uintptr_t(2) << 20;
  const auto start = reinterpret_cast<std::uintptr_t>(p);
  // From 3 MiB with n of 4 MiB, first is 4 MiB and end 6 MiB.
  const std::uintptr_t first = (start + kHuge - 1) & ~(kHuge - 1);
  const std::uintptr_t end = (start + n) & ~(kHuge - 1);
  if (end > first) ::madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
}

}  // namespace corvane::platform
