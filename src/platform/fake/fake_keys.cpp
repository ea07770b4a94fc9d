/*
 * Records each accepted batch and its hold at the same index of two lists; a refused batch enters
 * neither.
 */
#include "platform/fake/fake_keys.h"

namespace corvane::platform::fake {

Status FakeKeys::send(const std::vector<KeyRecord>& batch, KeyHold hold) {
  // Runs before the lock is taken, so the hook can call sent().
  if (auto hook = on_send) hook();  // a copy: the hook may replace itself
  std::lock_guard lock(mutex);
  if (fail) return Status::fail("synthetic input refused");
  batches.push_back(batch);
  holds.push_back(hold);
  return ok_status();
}

void FakeKeys::give_back_keys() {
  std::lock_guard lock(mutex);
  ++give_backs;
}

std::vector<std::vector<KeyRecord>> FakeKeys::sent() {
  std::lock_guard lock(mutex);
  return batches;
}

}  // namespace corvane::platform::fake
