#pragma once
// Where the program keeps and writes files.

#include <filesystem>
#include <string_view>

#include "base/result.h"

namespace corvane::platform {

struct Folders {
  virtual ~Folders() = default;
  // The user's data folder joined with `identifier` (not created here).
  virtual Result<std::filesystem::path> app_data_dir(std::string_view identifier) = 0;
  // The user's Downloads folder.
  virtual Result<std::filesystem::path> downloads_dir() = 0;
  // The user's own runtime folder (sockets and other short-lived files),
  // or the user's cache folder where the session has none.
  virtual std::filesystem::path runtime_dir() = 0;
};

Folders& folders();
void set_folders(Folders* f);

}  // namespace corvane::platform
