#pragma once
// The web process extension (web_process/extension.cpp) travels inside the
// program's executable, so an update that replaces the executable brings its
// own. At start it is written to a folder of the user's cache named for its
// bytes, and web processes load it from there.

#include <webkit2/webkit2.h>

#include <filesystem>
#include <optional>
#include <string_view>

namespace corvane::platform::gtk {

// The extension module's bytes.
std::string_view web_process_extension_module();

// Writes `module` into a folder of its own under `root` (made private where
// it is new) unless an identical copy is there, and answers that folder, or
// nothing when it could not be written.
std::optional<std::filesystem::path> write_web_process_extension(const std::filesystem::path& root,
                                                                 std::string_view module);

// Has `context` load the extension, written under the user's cache folder
// for `identifier`. Before the context starts its first web process.
void load_web_process_extension(WebKitWebContext* context, std::string_view identifier);

}  // namespace corvane::platform::gtk
