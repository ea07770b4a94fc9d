/*
 * Keeps the current keyboard backend behind a pointer that is never null: until one is set, or
 * once null is set, sends fail. The two batch builders only make data for send.
 */
#include "platform/synthetic_keys.h"

namespace corvane::platform {
namespace {

struct NoSyntheticKeys final : SyntheticKeys {
  Status send(const std::vector<KeyRecord>&, KeyHold) override {
    return Status::fail("no synthetic keyboard");
  }
  void give_back_keys() override {}
};

NoSyntheticKeys no_keys;
SyntheticKeys* current = &no_keys;

}  // namespace

std::vector<KeyRecord> release_modifiers_batch() {
  return {{Key::Shift, false}, {Key::Control, false}, {Key::Alt, false}, {Key::Super, false}};
}

std::vector<KeyRecord> paste_chord_batch() {
  // Control goes up last, so V's whole stroke falls inside it.
  return {{Key::Control, true}, {Key::V, true}, {Key::V, false}, {Key::Control, false}};
}

SyntheticKeys& synthetic_keys() { return *current; }
void set_synthetic_keys(SyntheticKeys* k) { current = k ? k : &no_keys; }

}  // namespace corvane::platform
