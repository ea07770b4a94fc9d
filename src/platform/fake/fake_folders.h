#pragma once
// Folders for tests: everything lives below one root the test chooses.

#include <optional>

#include "platform/folders.h"

namespace corvane::platform::fake {

struct FakeFolders final : Folders {
  std::filesystem::path root;  // data/, Downloads/ and run/ below it
  std::optional<std::string> app_data_error;
  std::optional<std::string> downloads_error;

  explicit FakeFolders(std::filesystem::path r) : root(std::move(r)) {}
  Result<std::filesystem::path> app_data_dir(std::string_view identifier) override;
  Result<std::filesystem::path> downloads_dir() override;
  std::filesystem::path runtime_dir() override;
};

}  // namespace corvane::platform::fake
