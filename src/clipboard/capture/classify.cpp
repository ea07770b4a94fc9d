/*
 * Sorts a copied text into one category by pattern tests on a view of the trimmed text. The tests
 * overlap, so the fixed order in classify_text settles which one wins: a link with "@" and "." in
 * it would pass the email test too.
 */
#include "clipboard/capture/classify.h"

#include <algorithm>
#include <array>

#include "clipboard/unicode_text.h"

namespace corvane::clipboard {
namespace {

bool is_ascii_hex(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool is_hex_colour(std::string_view t) {
  if (!t.starts_with('#')) return false;
  // The sizes count the "#", so 3, 4, 6 or 8 digits pass: "#fff" does, "#12345" does not.
  if (t.size() != 4 && t.size() != 5 && t.size() != 7 && t.size() != 9) return false;
  return std::all_of(t.begin() + 1, t.end(), is_ascii_hex);
}

// Only the first five characters can make the prefix, so only they are
// lower-cased: a long text is not copied.
bool is_function_colour(std::string_view t) {
  if (!t.ends_with(')')) return false;
  std::size_t prefix = 0, len = 0;
  // Five characters cover the longest prefixes, "rgba(" and "hsla(". Stepping by decoded
  // characters rather than bytes keeps a multi-byte one from being cut.
  for (int n = 0; n < 5 && prefix < t.size(); ++n) {
    decode_char_at(t, prefix, len);
    prefix += len;
  }
  std::string lower = unicode_lower(t.substr(0, prefix));
  constexpr std::array<std::string_view, 4> prefixes{"rgb(", "rgba(", "hsl(", "hsla("};
  return std::any_of(prefixes.begin(), prefixes.end(),
                     [&](std::string_view p) { return lower.starts_with(p); });
}

bool is_email(std::string_view t, bool has_space) {
  return !has_space && t.find('@') != std::string_view::npos &&
         t.find('.') != std::string_view::npos && !t.starts_with('@');
}

// One pass: every marker but "=>" ends in a space, so only the bytes before
// each space and each ">" are looked at.
bool is_code(std::string_view t) {
  for (std::size_t i = 1; i < t.size(); ++i) {
    const char c = t[i];
    if (c == '>') {
      if (t[i - 1] == '=') return true;
      continue;
    }
    if (c != ' ') continue;
    // The head includes this space: in "let x" it is "let " at i = 3. The byte before the space
    // picks the few markers worth comparing.
    const std::string_view head = t.substr(0, i + 1);
    switch (t[i - 1]) {
      case 'n':
        if (head.ends_with("fn ") || head.ends_with("function ")) return true;
        break;
      case 't':
        if (head.ends_with("let ") || head.ends_with("const ") || head.ends_with("import "))
          return true;
        break;
      case 'f':
        if (head.ends_with("def ")) return true;
        break;
      default:
        break;
    }
  }
  return false;
}

}  // namespace

bool has_non_numeric_char(std::string_view text) {
  std::size_t len = 0;
  for (std::size_t i = 0; i < text.size(); i += len) {
    char32_t c = decode_char_at(text, i, len);
    if (c != U'-' && c != U'.' && !is_numeric_char(c)) return true;
  }
  return false;
}

std::string classify_text(std::string_view text) {
  std::string_view t = trim_white_space(text);
  bool has_space = t.find(' ') != std::string_view::npos;
  if (is_hex_colour(t) || is_function_colour(t)) return "color";
  if (t.starts_with("http://") || t.starts_with("https://")) return "link";
  if (is_email(t, has_space)) return "email";
  if (is_code(t)) return "code";
  // "12-50.3" is a number, "12 50" is not. A text that trims to nothing has no non-numeric
  // character, so it also ends here.
  if (!has_space && !has_non_numeric_char(t)) return "number";
  return "text";
}

}  // namespace corvane::clipboard
