/*
 * Wraps SQLite's allocator so that blocks of at least kHugePageWorthy bytes get huge page advice.
 * Only allocating and reallocating are replaced; freeing and the rest stay with the original
 * methods.
 */
#include "database/large_records.h"

#include <sqlite3.h>

#include <mutex>

#include "base/huge_pages.h"

namespace corvane::database {
namespace {

sqlite3_mem_methods base_methods{};

void* advised(void* p, int n) {
  if (p && std::size_t(n) >= platform::kHugePageWorthy)
    platform::advise_huge_pages(p, std::size_t(n));
  return p;
}

void* large_malloc(int n) { return advised(base_methods.xMalloc(n), n); }
void* large_realloc(void* p, int n) { return advised(base_methods.xRealloc(p, n), n); }

}  // namespace

void use_huge_pages_for_large_records() {
  static std::once_flag once;
  std::call_once(once, [] {
    if (sqlite3_config(SQLITE_CONFIG_GETMALLOC, &base_methods) != SQLITE_OK) return;
    // Changed on a copy, since the wrappers call through base_methods and would otherwise call
    // themselves.
    sqlite3_mem_methods methods = base_methods;
    methods.xMalloc = large_malloc;
    methods.xRealloc = large_realloc;
    sqlite3_config(SQLITE_CONFIG_MALLOC, &methods);
  });
}

}  // namespace corvane::database
