#include "app/app_icon.h"

#include <stdexcept>

#include "clipboard/codecs/image_codec.h"

// The icon file's bytes, placed in the executable by the assembler (the build
// names the file and rebuilds this when it changes).
asm(".section .rodata\n"
    ".hidden corvane_app_icon_begin\n"
    "corvane_app_icon_begin:\n"
    ".incbin \"" CORVANE_APP_ICON_PNG
    "\"\n"
    ".hidden corvane_app_icon_end\n"
    "corvane_app_icon_end:\n"
    ".previous\n");
extern "C" const std::uint8_t corvane_app_icon_begin[];
extern "C" const std::uint8_t corvane_app_icon_end[];

namespace corvane::app {

std::span<const std::uint8_t> app_icon_png() {
  return {corvane_app_icon_begin, corvane_app_icon_end};
}

platform::RgbaImage default_window_icon() {
  auto icon = clipboard::decode_image_bytes(app_icon_png());
  // The file is part of the build and its test: it always decodes.
  if (!icon) throw std::runtime_error("the application icon does not decode: " + icon.error);
  return std::move(*icon);
}

}  // namespace corvane::app
