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

}  // namespace
}  // namespace corvane::platform
