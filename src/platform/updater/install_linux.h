#pragma once
// This platform's install step: the package is an executable for this
// machine, or a ZIP archive holding one, and it replaces the program's
// executable in one rename.

#include <cstdint>
#include <filesystem>
#include <string_view>

#include "base/result.h"

namespace corvane::platform::updater {

// The running program's executable file.
Result<std::filesystem::path> running_executable();

// True for an ELF executable built for this machine.
bool is_native_executable(std::string_view bytes);

// Writes `bytes` to a private temporary file next to `target`, makes it
// executable and renames it over `target`.
Status replace_executable(const std::filesystem::path& target, std::string_view bytes);

// Unpacks a ZIP package when needed and replaces `target` with its executable.
Status install_package(std::string_view package, const std::filesystem::path& target,
                       std::uint64_t max_unpacked_bytes);

}  // namespace corvane::platform::updater
