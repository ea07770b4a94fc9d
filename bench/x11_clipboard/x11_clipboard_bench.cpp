// How long our clipboard reads take once another client (xclip) has set a
// large text or image: the time from the copy being in place to our get
// returning its value (what the owner lists, the transfer, the UTF-8 check or
// the image decode).
#include <benchmark/benchmark.h>
#include <gtk/gtk.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/clipboard.h"
#include "platform/gtk/clipboard_gtk.h"
#include "platform/gtk/clipboard_image_codec.h"
#include "platform/png/plain_png.h"

namespace {

using corvane::platform::clipboard;

GSubprocess* xvfb = nullptr;

bool start_display() {
  xvfb = g_subprocess_new(G_SUBPROCESS_FLAGS_STDOUT_PIPE, nullptr, "Xvfb", "-displayfd", "1",
                          "-screen", "0", "1920x1080x24", "-nolisten", "tcp", "-noreset", nullptr);
  if (!xvfb) return false;
  GDataInputStream* in = g_data_input_stream_new(g_subprocess_get_stdout_pipe(xvfb));
  gchar* line = g_data_input_stream_read_line(in, nullptr, nullptr, nullptr);
  g_object_unref(in);
  if (!line) return false;
  setenv("DISPLAY", (std::string(":") + line).c_str(), 1);
  g_free(line);
  setenv("NO_AT_BRIDGE", "1", 1);
  if (!gtk_init_check(nullptr, nullptr)) return false;
  g_main_context_acquire(g_main_context_default());
  corvane::platform::gtk::install_clipboard();
  return true;
}

// Puts `data` on the clipboard with xclip and waits until we see the change.
void xclip_copy(const std::string& data, const char* target) {
  auto before = clipboard().sequence_number();
  GSubprocess* p = g_subprocess_new(
      GSubprocessFlags(G_SUBPROCESS_FLAGS_STDIN_PIPE | G_SUBPROCESS_FLAGS_STDOUT_SILENCE), nullptr,
      "xclip", "-selection", "clipboard", "-t", target, "-i", nullptr);
  GBytes* bytes = g_bytes_new_static(data.data(), data.size());
  g_subprocess_communicate(p, bytes, nullptr, nullptr, nullptr, nullptr);
  g_bytes_unref(bytes);
  g_object_unref(p);
  while (clipboard().sequence_number() == before)
    if (!g_main_context_iteration(nullptr, FALSE)) g_usleep(500);
}

std::string large_text(std::size_t bytes = 10u << 20) {
  std::string text;
  text.reserve(bytes);
  for (unsigned i = 0; text.size() < bytes; ++i)
    text += "Zeile " + std::to_string(i) + ": Grüße aus dem Clipboard — ✓\n";
  return text;
}

// A screenshot-like 3840 x 2160 picture: gradients with a little texture.
std::string large_png() {
  const int w = 3840, h = 2160;
  GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, w, h);
  guint8* px = gdk_pixbuf_get_pixels(pixbuf);
  const int stride = gdk_pixbuf_get_rowstride(pixbuf);
  unsigned seed = 7;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      guint8* p = px + y * stride + x * 4;
      seed = seed * 1103515245u + 12345u;
      p[0] = guint8(x * 255 / w);
      p[1] = guint8(y * 255 / h);
      p[2] = guint8(((x / 64 + y / 64) % 2) * 200 + ((seed >> 16) & 7));
      p[3] = 255;
    }
  gchar* buffer = nullptr;
  gsize size = 0;
  gdk_pixbuf_save_to_buffer(pixbuf, &buffer, &size, "png", nullptr, nullptr);
  std::string out(buffer, size);
  g_free(buffer);
  g_object_unref(pixbuf);
  return out;
}

// The argument is the text's size in MiB.
void BM_GetText(benchmark::State& state) {
  const std::string text = large_text(std::size_t(state.range(0)) << 20);
  for (auto _ : state) {
    state.PauseTiming();
    xclip_copy(text, "UTF8_STRING");
    state.ResumeTiming();
    auto got = clipboard().get_text();
    if (!got || got->size() != text.size()) state.SkipWithError("text read failed");
  }
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(text.size()));
}

void BM_GetImage3840x2160(benchmark::State& state) {
  const std::string png = large_png();
  state.counters["png_bytes"] = double(png.size());
  for (auto _ : state) {
    state.PauseTiming();
    xclip_copy(png, "image/png");
    state.ResumeTiming();
    auto got = clipboard().get_image();
    if (!got || got->width != 3840 || got->height != 2160) state.SkipWithError("image read failed");
  }
}

// For comparison: the same transfer between two xclip processes, which is
// what the X selection protocol itself costs with xclip as the owner.
void BM_XclipReadsText10MB(benchmark::State& state) {
  const std::string text = large_text();
  xclip_copy(text, "UTF8_STRING");
  for (auto _ : state) {
    GSubprocess* p = g_subprocess_new(G_SUBPROCESS_FLAGS_STDOUT_SILENCE, nullptr, "xclip",
                                      "-selection", "clipboard", "-o", nullptr);
    g_subprocess_wait(p, nullptr, nullptr);
    g_object_unref(p);
  }
}

// Decoding alone, without the transfer: with the argument 0 through the
// general decoder, with 1 as a read does it (the file checked, then a plain
// 8-bit RGBA PNG inflated in one call).
void BM_DecodePng3840x2160(benchmark::State& state) {
  const std::string png = large_png();
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(png.data());
  for (auto _ : state) {
    const bool plain =
        state.range(0) == 1 && corvane::platform::is_plain_rgba_png(bytes, png.size());
    auto image = corvane::platform::gtk::decode_clipboard_image(bytes, png.size(), plain);
    if (!image) state.SkipWithError("decode failed");
    benchmark::DoNotOptimize(image);
  }
  state.counters["png_bytes"] = double(png.size());
}

BENCHMARK(BM_XclipReadsText10MB)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK(BM_DecodePng3840x2160)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(10);
BENCHMARK(BM_GetText)
    ->Arg(10)
    ->Arg(100)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);
BENCHMARK(BM_GetImage3840x2160)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

}  // namespace

int main(int argc, char** argv) {
  if (!start_display()) {
    std::fprintf(stderr, "cannot start Xvfb\n");
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  g_subprocess_force_exit(xvfb);
  return 0;
}
