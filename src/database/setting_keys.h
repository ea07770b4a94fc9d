#pragma once
// The keys of the store's `settings` table and the values a missing row
// reads as. Switches hold "true" or "false".

namespace corvane::database::keys {

// The popup shortcut's hotkey text; seeded once by the defaults migration.
inline constexpr const char* kShortcut = "shortcut";
// The paste-next shortcut's hotkey text; never seeded.
inline constexpr const char* kPasteQueueShortcut = "paste_queue_shortcut";
// The paste queue switch; inserted as "false" at every start when missing.
inline constexpr const char* kUniversalPaste = "universal_paste";
// Capture paused; written at every start as "false", never read back.
inline constexpr const char* kClipboardPaused = "clipboard_paused";
// The notch island switch; never read back.
inline constexpr const char* kNotchIsland = "notch_island";
// Present once the defaults migration has run.
inline constexpr const char* kMigratedDefaultsV2 = "migrated_defaults_v2";
// Never written; an old store that has it skips the shortcut seed once.
inline constexpr const char* kMigratedDefaultsV3 = "migrated_defaults_v3";

}  // namespace corvane::database::keys

namespace corvane::database {

// The shortcuts while their rows are missing (or, for paste-next, blank).
inline constexpr const char* kDefaultPopupShortcut = "Control+Shift+KeyB";
inline constexpr const char* kDefaultPasteNextShortcut = "Control+Shift+KeyV";

}  // namespace corvane::database
