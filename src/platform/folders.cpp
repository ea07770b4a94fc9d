/*
 * Holds the current `Folders` facility, with a fallback that fails or answers an empty path.
 */
#include "platform/folders.h"

namespace corvane::platform {
namespace {

struct NoFolders final : Folders {
  Result<std::filesystem::path> app_data_dir(std::string_view) override {
    return fail("no data folder");
  }
  Result<std::filesystem::path> downloads_dir() override { return fail("no Downloads folder"); }
  std::filesystem::path runtime_dir() override { return {}; }
};

NoFolders no_folders;
Folders* current = &no_folders;

}  // namespace

Folders& folders() { return *current; }
// Null brings the fallback back; otherwise the caller keeps ownership and must keep `f` alive.
void set_folders(Folders* f) { current = f ? f : &no_folders; }

}  // namespace corvane::platform
