/*
 * Replaces the program's global new and delete with malloc and free, adding up the requested bytes
 * while a flag is set. Both flag and sum are atomic, since other threads may allocate meanwhile.
 */
#include "allocation_count.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace corvane::testing {
namespace {

std::atomic<bool> counting{false};
std::atomic<std::size_t> counted{0};

void* allocate(std::size_t n) {
  if (counting.load(std::memory_order_relaxed)) counted.fetch_add(n, std::memory_order_relaxed);
  // malloc(0) may return null, which would look like exhausted memory, so an empty request takes
  // one byte but counts as zero.
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}

}  // namespace

void start_allocation_count() {
  counted = 0;
  counting = true;
}

std::size_t stop_allocation_count() {
  counting = false;
  return counted.load();
}

}  // namespace corvane::testing

// The library's other forms of `new` (arrays, nothrow) come through these.
void* operator new(std::size_t n) { return corvane::testing::allocate(n); }
void* operator new[](std::size_t n) { return corvane::testing::allocate(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
