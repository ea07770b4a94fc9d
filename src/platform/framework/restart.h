#pragma once
// Restarting the program into the executable that now holds it: an update
// replaces the file under its name, so the name, not the running image, is
// what starts again.

#include <chrono>
#include <filesystem>
#include <string>

#include "base/result.h"

namespace corvane::platform {

// The path of the program's executable file, also after the file was replaced
// (the kernel then marks the running image's name as deleted).
Result<std::filesystem::path> installed_executable();

// Ends this process's child processes (the web view's helpers among them):
// asked to terminate, killed after `grace`, and reaped, so none is left
// behind as a zombie. Then replaces this process with installed_executable()
// and `argv`. Returns only when that fails, with the reason.
std::string restart_process(char** argv, std::chrono::milliseconds grace = std::chrono::seconds(2));

}  // namespace corvane::platform
