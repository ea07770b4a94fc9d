/*
 * Pins down the text form of hotkeys: which texts parse_hotkey accepts, the exact message it gives
 * for the others, and how hotkey_text and same_hotkey_text agree with it. The tests work on plain
 * strings and values, so they need no display and register nothing.
 */
#include <gtest/gtest.h>

#include "platform/hotkeys.h"

namespace corvane::platform {
namespace {

// One accepted text and what it must become: modifiers is a bit mask, 0 for a bare key, and code
// is the canonical spelling of the key.
struct Valid {
  const char* text;
  std::uint8_t modifiers;
  const char* code;
};

TEST(HotkeyParse, ReadsValidTexts) {
  // Aliases and repeats fold into one bit: "Meta+Cmd+Command+Enter" gives just kSuper.
  // CommandOrControl means kControl here, while Command alone means kSuper. A lone "b" becomes
  // KeyB and a lone "7" Digit7, but Numpad0 stays a key of its own.
  const Valid cases[] = {
      {"Control+Shift+KeyB", kControl | kShift, "KeyB"},
      {"ctrl+shift+b", kControl | kShift, "KeyB"},
      {"CommandOrControl+Alt+Digit1", kControl | kAlt, "Digit1"},
      {"CmdOrCtrl+Option+F24", kControl | kAlt, "F24"},
      {"Super+Space", kSuper, "Space"},
      {"Meta+Cmd+Command+Enter", kSuper, "Enter"},
      {" Control + Shift + ArrowUp ", kControl | kShift, "ArrowUp"},
      {"Alt+numpadadd", kAlt, "NumpadAdd"},
      {"Control+Alt+Shift+Super+Backquote", kControl | kAlt | kShift | kSuper, "Backquote"},
      {"Control+Control+Slash", kControl, "Slash"},
      {"Shift+Esc", kShift, "Escape"},
      {"PageDown", 0, "PageDown"},
      {"Control+7", kControl, "Digit7"},
      {"Alt+Numpad0", kAlt, "Numpad0"},
  };
  for (const auto& c : cases) {
    auto parsed = parse_hotkey(c.text);
    // An ASSERT, because the lines below read the parsed value.
    ASSERT_TRUE(parsed) << c.text << ": " << parsed.error;
    EXPECT_EQ(parsed->modifiers, c.modifiers) << c.text;
    EXPECT_EQ(parsed->code, c.code) << c.text;
  }
}

TEST(HotkeyParse, RefusesInvalidTextsWithAReason) {
  // Messages are compared whole and quote the text as it was given, spaces included. The rows also
  // fix which reason is reported: a second key gives "more than one key", while a modifier after
  // the key gives "must come last".
  const std::pair<const char*, const char*> cases[] = {
      {"", "Invalid hotkey \"\": it is empty"},
      {"   ", "Invalid hotkey \"   \": it is empty"},
      {"Control+Shift", "Invalid hotkey \"Control+Shift\": no key after the modifiers"},
      {"Control++KeyB", "Invalid hotkey \"Control++KeyB\": a part between \"+\" signs is empty"},
      {"Control+KeyB+", "Invalid hotkey \"Control+KeyB+\": a part between \"+\" signs is empty"},
      {"Control+Foo", "Invalid hotkey \"Control+Foo\": unknown key \"Foo\""},
      {"Hyper+KeyB", "Invalid hotkey \"Hyper+KeyB\": unknown key \"Hyper\""},
      {"KeyA+KeyB", "Invalid hotkey \"KeyA+KeyB\": more than one key (\"KeyA\" and \"KeyB\")"},
      {"KeyB+Control", "Invalid hotkey \"KeyB+Control\": the key \"KeyB\" must come last"},
      {"Control+F25", "Invalid hotkey \"Control+F25\": unknown key \"F25\""},
      {"Control+ä", "Invalid hotkey \"Control+ä\": unknown key \"ä\""},
  };
  for (const auto& [text, error] : cases) {
    auto parsed = parse_hotkey(text);
    EXPECT_FALSE(parsed) << text;
    EXPECT_EQ(parsed.error, error);
  }
}

TEST(HotkeyParse, KnowsEveryListedCode) {
  // Each listed code must come back unchanged, so the list has to use the canonical spellings.
  for (auto code : hotkey_codes()) {
    auto parsed = parse_hotkey("Control+" + std::string(code));
    ASSERT_TRUE(parsed) << code;
    EXPECT_EQ(parsed->code, code);
  }
  // The sum is 108. The loop walks only the list itself and would not notice a code that has
  // dropped out of it; this count does.
  EXPECT_EQ(hotkey_codes().size(), 26u + 10 + 24 + 10 + 38);
}

TEST(HotkeyCompare, AliasesAndOrderDoNotMatter) {
  const std::pair<const char*, const char*> same[] = {
      {"Control+Shift+KeyB", "Shift+Control+KeyB"},
      {"Control+Shift+KeyB", "ctrl+shift+b"},
      {"CmdOrCtrl+KeyV", "Control+KeyV"},
      {"Option+Meta+KeyQ", "Super+Alt+KeyQ"},
  };
  for (const auto& [a, b] : same) EXPECT_TRUE(same_hotkey_text(a, b)) << a << " vs " << b;
  // Texts that do not parse equal nothing, not even themselves, as the "nonsense" row shows.
  // Digit1 and Numpad1 count as different keys.
  const std::pair<const char*, const char*> different[] = {
      {"Control+Shift+KeyB", "Control+Shift+KeyV"},
      {"Control+Shift+KeyB", "Control+KeyB"},
      {"Control+Digit1", "Control+Numpad1"},
      {"Control+Shift+KeyB", "Control+Shift+"},
      {"nonsense", "nonsense"},
  };
  for (const auto& [a, b] : different) EXPECT_FALSE(same_hotkey_text(a, b)) << a << " vs " << b;
}

TEST(HotkeyText, IsCanonicalAndParsesBack) {
  // The modifiers are given in the reverse of the canonical order, so the text below cannot be a
  // mere echo of the input.
  auto parsed = parse_hotkey("super+shift+alt+ctrl+pageup");
  ASSERT_TRUE(parsed);
  EXPECT_EQ(hotkey_text(*parsed), "Control+Alt+Shift+Super+PageUp");
  auto again = parse_hotkey(hotkey_text(*parsed));
  ASSERT_TRUE(again);
  EXPECT_EQ(*again, *parsed);
}

}  // namespace
}  // namespace corvane::platform
