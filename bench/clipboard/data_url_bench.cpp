/*
 * Measures two steps on a 3840 x 2160 image: encoding it as a PNG data URL and hashing its raw
 * pixels. Both benchmarks share one picture, drawn on first use and before the timed loop, and
 * give their throughput over the uncompressed RGBA bytes.
 */
#include <benchmark/benchmark.h>

#include "clipboard/codecs/data_url.h"
#include "clipboard/codecs/image_hash.h"
#include "screenshot_image.h"

namespace corvane::clipboard {
namespace {

const platform::RgbaImage& screenshot() {
  static const platform::RgbaImage img = bench::screenshot_image(3840, 2160);
  return img;
}

void BM_ImageToPngDataUrl(benchmark::State& state) {
  const auto& img = screenshot();
  std::size_t url_size = 0;
  for (auto _ : state) {
    auto url = image_to_png_data_url(img);
    if (!url) state.SkipWithError(url.error.c_str());
    url_size = url->size();
    benchmark::DoNotOptimize(url);
  }
  // Base64 writes 3 bytes as 4 characters, so this undoes it after removing the prefix. Padding
  // counts as data here, which can make the result up to 2 bytes too high.
  const std::size_t png_size = (url_size - png_data_url_prefix.size()) / 4 * 3;
  state.counters["png_bytes"] = static_cast<double>(png_size);
  state.counters["url_bytes"] = static_cast<double>(url_size);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * img.rgba.size()));
}
BENCHMARK(BM_ImageToPngDataUrl)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ImageHash(benchmark::State& state) {
  const auto& img = screenshot();
  for (auto _ : state) benchmark::DoNotOptimize(image_hash(img.rgba));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * img.rgba.size()));
}
BENCHMARK(BM_ImageHash)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace corvane::clipboard

BENCHMARK_MAIN();
