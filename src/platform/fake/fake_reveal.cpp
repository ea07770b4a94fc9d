/*
 * Records each path asked for, or fails with the scripted text and records nothing.
 */
#include "platform/fake/fake_reveal.h"

namespace corvane::platform::fake {

Status FakeReveal::reveal_file(const std::string& path) {
  if (fail_with) return Status::fail(*fail_with);
  revealed.push_back(path);
  return ok_status();
}

}  // namespace corvane::platform::fake
