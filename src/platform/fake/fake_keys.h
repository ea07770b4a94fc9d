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
  std::vector<KeyHold> holds;  // beside each batch
  int give_backs = 0;
  bool fail = false;
  // Runs before each batch is recorded (a test acting in mid-paste).
  std::function<void()> on_send;

  Status send(const std::vector<KeyRecord>& batch, KeyHold hold) override;
  void give_back_keys() override;
  std::vector<std::vector<KeyRecord>> sent();
};

}  // namespace corvane::platform::fake
