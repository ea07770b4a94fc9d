// Opening the store at start-up: a new file (the schema, its columns and the
// seeds are all written) and a file an earlier start made (nothing to write).
// Capture waits for this before its first look at the clipboard.
//
// The files are made in the temporary folder (CORVANE_BENCH_DIR overrides it).

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "database/open.h"

namespace corvane::database {
namespace {

std::filesystem::path bench_file(const char* name) {
  const char* env = std::getenv("CORVANE_BENCH_DIR");
  auto dir =
      env ? std::filesystem::path(env) : std::filesystem::temp_directory_path() / "corvane-bench";
  std::filesystem::create_directories(dir);
  return dir / (std::to_string(::getpid()) + "-" + name);
}

void remove_store(const std::filesystem::path& file) {
  for (const char* end : {"", "-journal", "-wal", "-shm"})
    std::filesystem::remove(file.string() + end);
}

void BM_OpenNewStore(benchmark::State& state) {
  const auto file = bench_file("new.db");
  for (auto _ : state) {
    state.PauseTiming();
    remove_store(file);
    state.ResumeTiming();
    sqlite3_close(db_open(file.string()));
  }
  remove_store(file);
}
BENCHMARK(BM_OpenNewStore)->Unit(benchmark::kMillisecond);

void BM_OpenExistingStore(benchmark::State& state) {
  const auto file = bench_file("existing.db");
  remove_store(file);
  sqlite3_close(db_open(file.string()));
  for (auto _ : state) sqlite3_close(db_open(file.string()));
  remove_store(file);
}
BENCHMARK(BM_OpenExistingStore)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace corvane::database

BENCHMARK_MAIN();
