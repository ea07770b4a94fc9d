/*
 * Turns hotkey text into a modifier mask plus one canonical key code, and back again. The parser
 * cuts the text at each "+", trims and lowercases the part, and looks it up first as a modifier
 * and then as a key. The key lookup and the public list of codes share one table built on first
 * use. Comparing two texts goes through the parser, so aliases and letter case make no difference.
 */
#include <algorithm>
#include <cctype>
#include <optional>

#include "platform/hotkeys.h"

namespace corvane::platform {
namespace {

std::string lower(std::string_view s) {
  std::string out(s);
  // The cast to unsigned char matters: std::tolower is undefined for negative values, which a
  // plain char may hold for non-ASCII bytes.
  for (auto& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string_view trim(std::string_view s) {
  auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

std::vector<std::string> build_codes() {
  std::vector<std::string> codes;
  for (char c = 'A'; c <= 'Z'; ++c) codes.push_back(std::string("Key") + c);
  for (char c = '0'; c <= '9'; ++c) codes.push_back(std::string("Digit") + c);
  for (int i = 1; i <= 24; ++i) codes.push_back("F" + std::to_string(i));
  for (char c = '0'; c <= '9'; ++c) codes.push_back(std::string("Numpad") + c);
  for (const char* name :
       {"Space",        "Enter",         "Tab",         "Escape",         "Backspace",
        "ArrowUp",      "ArrowDown",     "ArrowLeft",   "ArrowRight",     "Home",
        "End",          "PageUp",        "PageDown",    "Insert",         "Delete",
        "Backquote",    "Minus",         "Equal",       "BracketLeft",    "BracketRight",
        "Backslash",    "IntlBackslash", "Semicolon",   "Quote",          "Comma",
        "Period",       "Slash",         "NumpadAdd",   "NumpadSubtract", "NumpadMultiply",
        "NumpadDivide", "NumpadDecimal", "NumpadEnter", "NumpadEqual",    "PrintScreen",
        "ScrollLock",   "Pause",         "ContextMenu"})
    codes.push_back(name);
  return codes;
}

// Built once and not changed afterwards, which hotkey_codes relies on: its views point into these
// strings.
const std::vector<std::string>& code_table() {
  static const std::vector<std::string> codes = build_codes();
  return codes;
}

// Expects a name already lowercased. Several spellings share a bit, so "ctrl" and "cmdorctrl" both
// give kControl.
std::optional<Modifier> modifier_named(const std::string& name) {
  static const std::pair<const char*, Modifier> names[] = {
      {"control", kControl},   {"ctrl", kControl},  {"commandorcontrol", kControl},
      {"cmdorctrl", kControl}, {"alt", kAlt},       {"option", kAlt},
      {"shift", kShift},       {"super", kSuper},   {"meta", kSuper},
      {"cmd", kSuper},         {"command", kSuper},
  };
  for (const auto& [n, m] : names)
    if (name == n) return m;
  return std::nullopt;
}

// Expects a lowercased name and returns the canonical spelling: "keyb" matches the table and gives
// "KeyB", "b" gives the same through the letter rule, and "esc" gives "Escape" through the
// aliases.
std::optional<std::string> code_named(const std::string& name) {
  for (const auto& code : code_table())
    if (lower(code) == name) return code;
  if (name.size() == 1 && std::isalpha(static_cast<unsigned char>(name[0])))
    return std::string("Key") +
           static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
  if (name.size() == 1 && std::isdigit(static_cast<unsigned char>(name[0])))
    return std::string("Digit") + name;
  static const std::pair<const char*, const char*> aliases[] = {
      {"esc", "Escape"},     {"return", "Enter"},     {"up", "ArrowUp"}, {"down", "ArrowDown"},
      {"left", "ArrowLeft"}, {"right", "ArrowRight"}, {"del", "Delete"},
  };
  for (const auto& [alias, code] : aliases)
    if (name == alias) return std::string(code);
  return std::nullopt;
}

Result<Hotkey> invalid(std::string_view text, const std::string& reason) {
  return fail("Invalid hotkey \"" + std::string(text) + "\": " + reason);
}

}  // namespace

const std::vector<std::string_view>& hotkey_codes() {
  static const std::vector<std::string_view> view(code_table().begin(), code_table().end());
  return view;
}

// For "Ctrl+Shift+b" the modifiers become 1 | 4 = 5 and the code "KeyB". A repeated modifier is
// accepted, as its bit is merely set again, while a second key or a modifier after the key fails.
Result<Hotkey> parse_hotkey(std::string_view text) {
  if (trim(text).empty()) return invalid(text, "it is empty");
  Hotkey hotkey;
  std::optional<std::string> key_token;
  std::string_view rest = text;
  while (true) {
    auto plus = rest.find('+');
    // At the last part plus is npos, so substr takes all that remains.
    std::string_view token = trim(rest.substr(0, plus));
    // Also catches a trailing "+": for "Ctrl+" the rest is empty on the second pass.
    if (token.empty()) return invalid(text, "a part between \"+\" signs is empty");
    std::string name = lower(token);
    if (auto m = modifier_named(name)) {
      if (key_token) return invalid(text, "the key \"" + *key_token + "\" must come last");
      hotkey.modifiers |= *m;
    } else if (auto code = code_named(name)) {
      if (key_token)
        return invalid(
            text, "more than one key (\"" + *key_token + "\" and \"" + std::string(token) + "\")");
      // Kept as the user typed it, for the error messages; the canonical spelling goes into the
      // hotkey.
      key_token = std::string(token);
      hotkey.code = *code;
    } else {
      return invalid(text, "unknown key \"" + std::string(token) + "\"");
    }
    if (plus == std::string_view::npos) break;
    rest.remove_prefix(plus + 1);
  }
  if (!key_token) return invalid(text, "no key after the modifiers");
  return Result<Hotkey>::ok(std::move(hotkey));
}

std::string hotkey_text(const Hotkey& hotkey) {
  std::string out;
  for (auto [bit, name] : {std::pair{kControl, "Control"}, std::pair{kAlt, "Alt"},
                           std::pair{kShift, "Shift"}, std::pair{kSuper, "Super"}})
    if (hotkey.modifiers & bit) out += std::string(name) + "+";
  return out + hotkey.code;
}

// Two identical texts that do not parse still compare as false.
bool same_hotkey_text(std::string_view a, std::string_view b) {
  auto pa = parse_hotkey(a);
  auto pb = parse_hotkey(b);
  return pa && pb && *pa == *pb;
}

}  // namespace corvane::platform
