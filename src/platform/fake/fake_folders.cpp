/*
 * Builds paths by joining names below `root`, without creating any folder on disk. An error text
 * set by the test makes the matching call fail until it is reset.
 */
#include "platform/fake/fake_folders.h"

namespace corvane::platform::fake {

using Path = Result<std::filesystem::path>;

Path FakeFolders::app_data_dir(std::string_view identifier) {
  if (app_data_error) return Path::fail(*app_data_error);
  return Path::ok(root / "data" / std::string(identifier));
}

Path FakeFolders::downloads_dir() {
  if (downloads_error) return Path::fail(*downloads_error);
  return Path::ok(root / "Downloads");
}

std::filesystem::path FakeFolders::runtime_dir() { return root / "run"; }

}  // namespace corvane::platform::fake
