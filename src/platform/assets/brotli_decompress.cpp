/*
 * Unpacks one whole brotli stream held in memory, 64 KiB at a time, with the decoder state
 * carrying the position from pass to pass. The result is all or nothing: a failure drops what was
 * already unpacked.
 */
#include <brotli/decode.h>

#include <memory>

#include "platform/assets/assets.h"

namespace corvane::platform {

std::optional<std::string> brotli_decompress(std::string_view compressed) {
  std::unique_ptr<BrotliDecoderState, decltype(&BrotliDecoderDestroyInstance)> state(
      BrotliDecoderCreateInstance(nullptr, nullptr, nullptr), &BrotliDecoderDestroyInstance);
  if (!state) return std::nullopt;

  std::string out;
  auto available_in = compressed.size();
  auto next_in = reinterpret_cast<const uint8_t*>(compressed.data());
  char chunk[64 * 1024];
  for (;;) {
    size_t available_out = sizeof chunk;
    auto next_out = reinterpret_cast<uint8_t*>(chunk);
    const auto result = BrotliDecoderDecompressStream(state.get(), &available_in, &next_in,
                                                      &available_out, &next_out, nullptr);
    // The decoder lowers available_out by what it wrote: 65,000 left of 65,536 means 536 bytes to
    // append.
    out.append(chunk, sizeof chunk - available_out);
    // Input left over after the end of the stream counts as a failure too.
    if (result == BROTLI_DECODER_RESULT_SUCCESS)
      return available_in == 0 ? std::optional(out) : std::nullopt;
    if (result == BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT) continue;
    return std::nullopt;  // damaged stream, or it ends before its last block
  }
}

}  // namespace corvane::platform
