#pragma once
// Unpacks a ZIP archive into a private folder, refusing every entry that
// could write elsewhere: absolute names, parent references, links and
// special files. The unpacked size is bounded.

#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

#include "base/result.h"

namespace corvane::platform::updater {

// The regular files written below `dir`, in archive order.
Result<std::vector<std::filesystem::path>> unzip_into(std::string_view archive,
                                                      const std::filesystem::path& dir,
                                                      std::uint64_t max_bytes);

}  // namespace corvane::platform::updater
