// The steps a large copied text goes through after the transfer: the blank
// test of the reader, classification, and the insert into a real store file.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "clipboard/capture/classify.h"
#include "clipboard/unicode_text.h"
#include "database/clip_updates.h"
#include "database/open.h"

namespace {

using corvane::clipboard::classify_text;

// Appends whole lines until 10 MiB is reached, so the result can run over by part of a line. The
// umlauts, dash and check mark put multi-byte UTF-8 sequences throughout the input. Without spaces
// the line breaks still remain.
std::string large_text(bool spaces) {
  std::string text;
  text.reserve(10u << 20);
  for (unsigned i = 0; text.size() < (10u << 20); ++i)
    text += spaces ? "Zeile " + std::to_string(i) + ": Grüße aus dem Clipboard — ✓\n"
                   : "Zeile" + std::to_string(i) + ":Grüße—✓\n";
  return text;
}

void BM_BlankTest10MB(benchmark::State& state) {
  // Built ahead of the loop so that only the test itself is timed.
  const std::string text = large_text(true);
  for (auto _ : state) benchmark::DoNotOptimize(corvane::clipboard::is_blank(text));
}
BENCHMARK(BM_BlankTest10MB)->Unit(benchmark::kMillisecond);

void BM_ClassifyProse10MB(benchmark::State& state) {
  const std::string text = large_text(true);
  for (auto _ : state) benchmark::DoNotOptimize(classify_text(text));
}
BENCHMARK(BM_ClassifyProse10MB)->Unit(benchmark::kMillisecond);

// No space anywhere: the e-mail and number tests cannot stop early.
void BM_ClassifyNoSpaces10MB(benchmark::State& state) {
  const std::string text = large_text(false);
  for (auto _ : state) benchmark::DoNotOptimize(classify_text(text));
}
BENCHMARK(BM_ClassifyNoSpaces10MB)->Unit(benchmark::kMillisecond);

void BM_Insert10MB(benchmark::State& state) {
  // The process id keeps runs at the same time out of each other's folder.
  const auto dir =
      std::filesystem::temp_directory_path() / ("corvane-text-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  auto db = corvane::database::db_try_open((dir / "corvane.db").string());
  if (!db) {
    state.SkipWithError(db.error.c_str());
    return;
  }
  const std::string text = large_text(true);
  for (auto _ : state) {
    if (!corvane::database::db_insert_clip(*db, text, "text")) state.SkipWithError("insert failed");
  }
  // The store is closed first so that SQLite has let go of its files before the folder is deleted.
  sqlite3_close(*db);
  std::filesystem::remove_all(dir);
}
// Wall time includes waiting for the disk, which CPU time would leave out. The fixed count limits
// the run to ten inserts of 10 MiB.
BENCHMARK(BM_Insert10MB)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

}  // namespace
