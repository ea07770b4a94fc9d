#pragma once
// Synthetic keystrokes into whatever application has the keyboard focus.

#include <vector>

#include "platform/result.h"

namespace corvane::platform {

enum class Key { Shift, Control, Alt, Super, V };

struct KeyRecord {
  Key key;
  bool down;  // false: release
};

struct SyntheticKeys {
  virtual ~SyntheticKeys() = default;
  // Sends the records in order as one batch. Any keyboard grab this program
  // holds is released first, so the keys reach the focused application even
  // while a hotkey's own key is still held down.
  virtual Status send(const std::vector<KeyRecord>& batch) = 0;
};

// Releases every modifier the user may still hold from the shortcut.
std::vector<KeyRecord> release_modifiers_batch();
// Control down, V down, V up, Control up.
std::vector<KeyRecord> paste_chord_batch();

SyntheticKeys& synthetic_keys();
void set_synthetic_keys(SyntheticKeys* k);

}  // namespace corvane::platform
