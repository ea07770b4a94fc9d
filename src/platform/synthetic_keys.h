#pragma once
// Synthetic keystrokes into whatever application has the keyboard focus.

#include <vector>

#include "base/result.h"

namespace corvane::platform {

enum class Key { Shift, Control, Alt, Super, V };

struct KeyRecord {
  Key key;
  bool down;  // false: release
};

// How long a batch keeps the keyboard to itself.
enum class KeyHold {
  // The batch alone.
  Batch,
  // Until the next batch has gone out (a second at most).
  UntilNextBatch,
};

struct SyntheticKeys {
  virtual ~SyntheticKeys() = default;
  // Sends the records in order as one batch. Any keyboard grab this program
  // holds is released first, so the keys reach the focused application even
  // while a hotkey's own key is still held down. V is the key that types
  // "v" in the layout in use, borrowed for the keystroke where it has none.
  // While a batch holds the keyboard other programs' keys wait, and once
  // the hold ends the modifiers its batches let go of are pressed again: a
  // chord the user is part-way into goes on as they hold it, and none of
  // their keys lands between ours.
  virtual Status send(const std::vector<KeyRecord>& batch, KeyHold hold) = 0;
  // Gives back a key borrowed for V. Call once the receiving program has
  // handled the keystroke: it reads the key's meaning only then.
  virtual void give_back_keys() = 0;
};

// Releases every modifier the user may still hold from the shortcut.
std::vector<KeyRecord> release_modifiers_batch();
// Control down, V down, V up, Control up.
std::vector<KeyRecord> paste_chord_batch();

SyntheticKeys& synthetic_keys();
void set_synthetic_keys(SyntheticKeys* k);

}  // namespace corvane::platform
