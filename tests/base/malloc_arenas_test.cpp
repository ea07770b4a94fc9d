#include <gtest/gtest.h>

#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <latch>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "base/malloc_arenas.h"

namespace corvane::platform {
namespace {

// AddressSanitizer brings an allocator of its own, which neither reads the C
// library's settings nor reports through it: these cases have nothing to
// measure there.
#if defined(__SANITIZE_ADDRESS__)
#define SKIP_WITHOUT_THE_LIBRARY_ALLOCATOR() \
  GTEST_SKIP() << "the C library's allocator is replaced in this build"
#else
#define SKIP_WITHOUT_THE_LIBRARY_ALLOCATOR() (void)0
#endif

// The heap arenas the C library has made so far, from its own report.
int arenas() {
  char* text = nullptr;
  std::size_t size = 0;
  FILE* out = open_memstream(&text, &size);
  malloc_info(0, out);
  std::fclose(out);
  int count = 0;
  for (std::string_view rest(text, size); rest.find("<heap nr=") != rest.npos;) {
    rest.remove_prefix(rest.find("<heap nr=") + 1);
    ++count;
  }
  std::free(text);
  return count;
}

// Threads that allocate at the same time share the few arenas instead of
// each taking one of its own.
TEST(MallocArenas, ThreadsAllocatingAtOnceShareTheLimit) {
  SKIP_WITHOUT_THE_LIBRARY_ALLOCATOR();
  limit_malloc_arenas();
  constexpr int kThreads = 8;
  std::latch all_hold(kThreads);
  std::latch done(1);
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i)
    threads.emplace_back([&] {
      std::vector<char> held(100'000, 'x');
      all_hold.count_down();
      done.wait();
    });
  all_hold.wait();
  EXPECT_LE(arenas(), kMallocArenas);
  done.count_down();
  for (auto& t : threads) t.join();
}

// A large block freed first, as after a whole clip list of long texts: the
// library would then serve blocks up to its size from the heap and let the
// heap keep twice that free at its top.
void free_a_large_block() {
  void* large = std::malloc(std::size_t(16) << 20);
  ASSERT_NE(large, nullptr);
  static_cast<volatile char*>(large)[0] = 1;
  std::free(large);
}

TEST(MallocArenas, LargeBlocksKeepMappingsOfTheirOwn) {
  SKIP_WITHOUT_THE_LIBRARY_ALLOCATOR();
  limit_malloc_arenas();
  std::thread([] {
    free_a_large_block();
    const std::size_t mapped = mallinfo2().hblkhd;
    void* block = std::malloc(std::size_t(4) << 20);
    ASSERT_NE(block, nullptr);
    EXPECT_GE(mallinfo2().hblkhd, mapped + (std::size_t(4) << 20));
    std::free(block);
    EXPECT_EQ(mallinfo2().hblkhd, mapped);
  }).join();
}

TEST(MallocArenas, AFreedHeapTopGoesBack) {
  SKIP_WITHOUT_THE_LIBRARY_ALLOCATOR();
  limit_malloc_arenas();
  std::thread([] {
    free_a_large_block();
    const std::size_t heap = mallinfo2().arena;
    // 24 MB of rows of a long text each, dropped newest first.
    std::vector<void*> rows(800);
    for (void*& row : rows) {
      row = std::malloc(30 * 1024);
      ASSERT_NE(row, nullptr);
    }
    for (auto row = rows.rbegin(); row != rows.rend(); ++row) std::free(*row);
    EXPECT_LE(mallinfo2().arena, heap + kHeapTopKeptBytes + (std::size_t(1) << 20));
  }).join();
}

}  // namespace
}  // namespace corvane::platform
