#include "platform/fake/fake_keys.h"

namespace corvane::platform::fake {

Status FakeKeys::send(const std::vector<KeyRecord>& batch) {
  if (auto hook = on_send) hook();  // a copy: the hook may replace itself
  std::lock_guard lock(mutex);
  if (fail) return Status::fail("synthetic input refused");
  batches.push_back(batch);
  return ok_status();
}

std::vector<std::vector<KeyRecord>> FakeKeys::sent() {
  std::lock_guard lock(mutex);
  return batches;
}

}  // namespace corvane::platform::fake
