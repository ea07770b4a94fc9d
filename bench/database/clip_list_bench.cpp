// The clip list on a large history: 50,000 clips of which 1,000 are 1 MB
// images (about 1 GB), against the same history without the images. Listing
// must not read image bytes, so both should cost about the same.
//
// The stores are built once into the temporary folder (CORVANE_BENCH_DIR
// overrides it) and reused by later runs.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "database/clip_queries.h"
#include "database/open.h"

#include <nlohmann/json.hpp>

namespace corvane::database {
namespace {

constexpr int kClips = 50'000;
constexpr int kImageEvery = 50;  // 1,000 images, spread over the whole history
constexpr int kPinEvery = 1'000;
constexpr std::size_t kImageBytes = 1 << 20;
constexpr std::int64_t kFirstClipAt = 1'700'000'000;

// Picks 25, 75, 125 and so on. The half-step offset keeps images off the multiples of 1,000, which
// are the pinned clips, so both stores hold the same pinned rows.
bool is_image(int i) { return i % kImageEvery == kImageEvery / 2; }

std::filesystem::path bench_dir() {
  const char* env = std::getenv("CORVANE_BENCH_DIR");
  auto dir =
      env ? std::filesystem::path(env) : std::filesystem::temp_directory_path() / "corvane-bench";
  std::filesystem::create_directories(dir);
  return dir;
}

// Deterministic filler of the Base64 alphabet.
std::string filler(std::size_t n, unsigned seed) {
  static const char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string s(n, 'A');
  for (auto& c : s) {
    // A linear congruential step; unsigned overflow wraps by definition, so a seed gives the same
    // text on each run. The character comes from bits 16 to 21 because the lowest bits of such a
    // generator repeat after short periods.
    seed = seed * 1'103'515'245u + 12'345u;
    c = kAlphabet[(seed >> 16) & 63];
  }
  return s;
}

// Accepts SQLITE_OK from exec and prepare as well as SQLITE_DONE from a finished insert. Any other
// code ends the process, which leaves at most a ".building" file behind and no store under the
// final name.
void check(int rc, sqlite3* db) {
  if (rc != SQLITE_OK && rc != SQLITE_DONE) {
    std::fprintf(stderr, "building the bench store failed: %s\n", sqlite3_errmsg(db));
    std::exit(1);
  }
}

// Fills the store under a temporary name and renames it only after the commit and close.
// open_store takes the existence of the final name as proof of a complete store, so writing there
// directly would let an interrupted build be reused.
void build_store(const std::filesystem::path& target, bool with_images) {
  auto building = target;
  building += ".building";
  // Clears what an interrupted build may have left; removing a file that does not exist is not an
  // error.
  std::filesystem::remove(building);
  std::fprintf(stderr, "building %s (once)...\n", target.c_str());
  auto opened = db_try_open(building.string());
  if (!opened) {
    std::fprintf(stderr, "%s\n", opened.error.c_str());
    std::exit(1);
  }
  sqlite3* db = *opened;
  // One transaction spans the inserts, which spares SQLite a separate commit for each row.
  check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db);
  sqlite3_stmt* st = nullptr;
  check(sqlite3_prepare_v2(db,
                           "INSERT INTO clips (content, category, pinned, created_at) VALUES "
                           "(?1, ?2, ?3, datetime(?4, 'unixepoch'))",
                           -1, &st, nullptr),
        db);
  const std::string image_head = "data:image/png;base64,";
  for (int i = 0; i < kClips; ++i) {
    bool image = is_image(i);
    // The text-only store gets 49,000 rows. Since content and time derive from i, those rows match
    // the text rows of the image store.
    if (image && !with_images) continue;
    std::string content = image ? image_head + filler(kImageBytes, i)
                                : "clip " + std::to_string(i) + " " + filler(40 + i % 160, i);
    // SQLITE_STATIC makes SQLite keep the pointer without copying, so content must stay alive and
    // unchanged until the step below. The next round binds a new string before it steps again.
    sqlite3_bind_text(st, 1, content.data(), static_cast<int>(content.size()), SQLITE_STATIC);
    sqlite3_bind_text(st, 2, image ? "image" : "text", -1, SQLITE_STATIC);
    sqlite3_bind_int(st, 3, i % kPinEvery == 0 ? 1 : 0);
    // Clips lie one minute apart, so a higher index is newer; 50,000 of them span about 35 days.
    sqlite3_bind_int64(st, 4, kFirstClipAt + 60LL * i);
    check(sqlite3_step(st), db);
    sqlite3_reset(st);
  }
  sqlite3_finalize(st);
  check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
  // Closing comes before the rename because SQLite names its journal files after the path it
  // opened.
  sqlite3_close(db);
  std::filesystem::rename(building, target);
}

sqlite3* open_store(bool with_images) {
  auto path = bench_dir() / (with_images ? "clips-50k-images-v1.db" : "clips-50k-text-v1.db");
  // Reuse depends on the file name alone. After a change to the generated rows, the version in the
  // name must change too, or existing stores with the old rows go on being measured.
  if (!std::filesystem::exists(path)) build_store(path, with_images);
  return db_open(path.string());
}

void BM_GetClips(benchmark::State& state) {
  const bool with_images = state.range(0) != 0;
  sqlite3* db = open_store(with_images);
  std::size_t rows = 0, markers = 0;
  for (auto _ : state) {
    auto list = db_get_clips(db);
    if (!list) {
      state.SkipWithError(list.error.c_str());
      break;
    }
    rows = list->size();
    // Reset per iteration so that the counter describes one list and not the sum over all
    // iterations.
    markers = 0;
    for (const auto& r : *list) markers += r.category == "image";
    benchmark::DoNotOptimize(list);
  }
  state.counters["rows"] = static_cast<double>(rows);
  state.counters["image_rows"] = static_cast<double>(markers);
  state.SetLabel(with_images ? "1,000 x 1 MB images" : "text only");
  sqlite3_close(db);
}
BENCHMARK(BM_GetClips)->ArgName("images")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_GetClipStats(benchmark::State& state) {
  const bool with_images = state.range(0) != 0;
  sqlite3* db = open_store(with_images);
  // The result goes straight to DoNotOptimize, so the compiler cannot drop the call as unused.
  for (auto _ : state) benchmark::DoNotOptimize(db_get_clip_stats(db));
  state.SetLabel(with_images ? "1,000 x 1 MB images" : "text only");
  sqlite3_close(db);
}
BENCHMARK(BM_GetClipStats)->ArgName("images")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// 2,000 ordinary clips with five 10 MB texts and one 100 MB text as the
// newest: the list carries previews of the large ones.
sqlite3* open_large_text_store() {
  auto path = bench_dir() / "clips-large-texts-v1.db";
  if (!std::filesystem::exists(path)) {
    auto building = path;
    building += ".building";
    std::filesystem::remove(building);
    std::fprintf(stderr, "building %s (once)...\n", path.c_str());
    sqlite3* db = db_open(building.string());
    // hex() doubles the length, so 5,000,000 random bytes become a 10 MB text and 50,000,000
    // become 100 MB; the ordinary clips get 40 to 198 hex digits. Ordinary times end at
    // 1700080000, below 1700100001 for the first large text and 1700200000 for the largest. The
    // random content differs between builds, but the sizes do not.
    check(sqlite3_exec(
              db,
              "BEGIN;"
              "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000)"
              " INSERT INTO clips (content, category, created_at)"
              " SELECT 'clip ' || i || ' ' || hex(randomblob(20 + i % 80)), 'text',"
              " datetime(1700000000 + i * 40, 'unixepoch') FROM n;"
              "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5)"
              " INSERT INTO clips (content, category, created_at) SELECT"
              " hex(randomblob(5000000)), 'text', datetime(1700100000 + i, 'unixepoch')"
              " FROM n;"
              "INSERT INTO clips (content, category, created_at) VALUES"
              " (hex(randomblob(50000000)), 'text', datetime(1700200000, 'unixepoch'));"
              "COMMIT",
              nullptr, nullptr, nullptr),
          db);
    sqlite3_close(db);
    std::filesystem::rename(building, path);
  }
  return db_open(path.string());
}

// The list and its answer text, as the async command builds them.
void BM_GetClipsWithLargeTexts(benchmark::State& state) {
  sqlite3* db = open_large_text_store();
  const bool as_text = state.range(0) != 0;
  std::size_t bytes = 0;
  for (auto _ : state) {
    auto list = db_get_clips(db);
    if (!list) {
      state.SkipWithError(list.error.c_str());
      break;
    }
    // With argument 0 only the query is timed and answer_bytes stays 0; with 1 the JSON conversion
    // and its text are included.
    if (as_text) bytes = nlohmann::ordered_json(*list).dump().size();
    benchmark::DoNotOptimize(list);
  }
  state.counters["answer_bytes"] = static_cast<double>(bytes);
  sqlite3_close(db);
}
BENCHMARK(BM_GetClipsWithLargeTexts)
    ->ArgName("answer_text")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace corvane::database

BENCHMARK_MAIN();
