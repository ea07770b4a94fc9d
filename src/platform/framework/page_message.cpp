/*
 * Parses a page message and, when the parser rejects it, finds out whether unpaired surrogates
 * were the cause. The valid case costs one parse. Otherwise the lone escapes are replaced and the
 * text parsed again; if that succeeds, the original text is run through KeyPath to learn which
 * keys led to the first fault. unpaired_surrogate_error later turns that path into the refusal.
 */
#include "platform/framework/page_message.h"

namespace corvane::platform {
namespace {

using json = nlohmann::ordered_json;

// Gives 0 to 65535, so "00e9" is 233, or -1 if four hex digits are not there. As -1 lies outside
// both surrogate ranges, callers can test the result directly.
int hex4(std::string_view s, std::size_t at) {
  if (at + 4 > s.size()) return -1;
  int v = 0;
  for (std::size_t i = at; i < at + 4; ++i) {
    const char c = s[i];
    const int d = c >= '0' && c <= '9'   ? c - '0'
                  : c >= 'a' && c <= 'f' ? c - 'a' + 10
                  : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                         : -1;
    if (d < 0) return -1;
    v = v * 16 + d;
  }
  return v;
}

bool is_high(int u) { return u >= 0xD800 && u <= 0xDBFF; }
bool is_low(int u) { return u >= 0xDC00 && u <= 0xDFFF; }

// `text` with every \u escape of an unpaired surrogate written as \ufffd;
// nothing when it holds none. Any other fault is left for the parser.
std::optional<std::string> without_unpaired_surrogates(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  bool changed = false;
  bool in_string = false;
  for (std::size_t i = 0; i < text.size();) {
    const char c = text[i];
    // Only unescaped quotes get here, because an escape inside a string is consumed as a whole
    // below.
    if (c == '"') in_string = !in_string;
    if (!in_string || c != '\\' || i + 1 >= text.size()) {
      out += c;
      ++i;
      continue;
    }
    const int unit = text[i + 1] == 'u' ? hex4(text, i + 2) : -1;
    std::size_t len = unit < 0 ? 2 : 6;
    bool lone = is_low(unit);
    if (is_high(unit)) {
      const bool escape_follows = text.substr(i + 6, 2) == "\\u";
      // A high unit is paired only if a low one follows directly as an escape. After a high unit
      // followed by another high one, just the first is replaced and the second is judged in the
      // next round.
      lone = !(escape_follows && is_low(hex4(text, i + 8)));
      // A proper pair is copied as one piece of twelve characters; otherwise its low half would
      // look unpaired in the next round.
      if (!lone) len = 12;
    }
    if (lone) {
      out += "\\ufffd";
      changed = true;
    } else {
      out.append(text.substr(i, len));
    }
    i += len;
  }
  if (!changed) return std::nullopt;
  return out;
}

// Follows the keys the parser has passed; at its first error (the parser
// stops at the first unpaired surrogate) they say where the string stood.
struct KeyPath : nlohmann::json_sax<json> {
  // One open object or array. Arrays are kept so that closing brackets match, but add no key to
  // the path.
  struct Level {
    bool object;
    // True after an opening brace and after each finished member, so an error at that point lies
    // in a key.
    bool expect_key;
    std::string key;
  };
  std::vector<Level> levels;
  std::vector<std::string> at_error;

  void after_value() {
    if (!levels.empty() && levels.back().object) levels.back().expect_key = true;
  }
  bool value() {
    after_value();
    return true;
  }
  bool null() override { return value(); }
  bool boolean(bool) override { return value(); }
  bool number_integer(number_integer_t) override { return value(); }
  bool number_unsigned(number_unsigned_t) override { return value(); }
  bool number_float(number_float_t, const string_t&) override { return value(); }
  bool string(string_t&) override { return value(); }
  bool binary(binary_t&) override { return value(); }
  bool start_object(std::size_t) override {
    levels.push_back({true, true, {}});
    return true;
  }
  bool key(string_t& k) override {
    levels.back().key = k;
    levels.back().expect_key = false;
    return true;
  }
  bool end_object() override {
    // The closed object is itself a value of the level around it, so it must be popped before
    // value() marks that level.
    levels.pop_back();
    return value();
  }
  bool start_array(std::size_t) override {
    levels.push_back({false, false, {}});
    return true;
  }
  bool end_array() override {
    levels.pop_back();
    return value();
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
    for (const Level& l : levels)
      if (l.object) at_error.push_back(l.expect_key ? std::string() : l.key);
    return false;
  }
};

}  // namespace

PageMessage read_page_message(std::string_view text) {
  PageMessage m;
  m.value = json::parse(text, nullptr, false);
  if (!m.value.is_discarded()) return m;
  auto cleaned = without_unpaired_surrogates(text);
  if (!cleaned) return m;
  json value = json::parse(*cleaned, nullptr, false);
  // The text has some other fault as well, so the value stays discarded.
  if (value.is_discarded()) return m;
  KeyPath path;
  // Must read the original text, as the cleaned one has no error to locate. The result is ignored
  // because this parse is bound to fail.
  json::sax_parse(text, &path);
  m.value = std::move(value);
  // Set even if the path is empty, as for a lone string at the top level; that it is set marks the
  // message as repaired.
  m.unpaired_surrogate_at = std::move(path.at_error);
  return m;
}

std::string unpaired_surrogate_error(const PageMessage& m, std::string_view command) {
  const std::string fault = "a text holds an unpaired surrogate, which is not valid Unicode";
  const auto& at = m.unpaired_surrogate_at;
  // Only the argument's own name is given, however deep the string stood. A fault outside `args`,
  // or in an argument's name, gets the general text.
  if (at && at->size() >= 2 && (*at)[0] == "args" && !(*at)[1].empty())
    return "invalid args `" + (*at)[1] + "` for command `" + std::string(command) + "`: " + fault;
  return "invalid args for command `" + std::string(command) + "`: " + fault;
}

}  // namespace corvane::platform
