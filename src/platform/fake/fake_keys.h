#pragma once
// Synthetic keys for tests: every batch is recorded.

#include <functional>
#include <mutex>
#include <vector>

#include "platform/synthetic_keys.h"

namespace corvane::platform::fake {

struct FakeKeys final : SyntheticKeys {
  std::mutex mutex;
  std::vector<std::vector<KeyRecord>> batches;
  bool fail = false;
  // Runs before each batch is recorded (a test acting in mid-paste).
  std::function<void()> on_send;

  Status send(const std::vector<KeyRecord>& batch) override;
  std::vector<std::vector<KeyRecord>> sent();
};

}  // namespace corvane::platform::fake
