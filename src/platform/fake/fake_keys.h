#pragma once
// Synthetic keys for tests: every batch is recorded.

#include <mutex>
#include <vector>

#include "platform/synthetic_keys.h"

namespace corvane::platform::fake {

struct FakeKeys final : SyntheticKeys {
  std::mutex mutex;
  std::vector<std::vector<KeyRecord>> batches;
  bool fail = false;

  Status send(const std::vector<KeyRecord>& batch) override;
  std::vector<std::vector<KeyRecord>> sent();
};

}  // namespace corvane::platform::fake
