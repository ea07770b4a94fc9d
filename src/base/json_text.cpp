#include "base/json_text.h"

#include <array>
#include <cstdint>

#include "base/huge_pages.h"

namespace corvane::platform {
namespace {

using Json = nlohmann::ordered_json;

// Bytes a JSON string can hold as they are: printable ASCII but the quote
// and the backslash. Anything else is an escape or part of a UTF-8 sequence.
constexpr std::array<bool, 256> kPlain = [] {
  std::array<bool, 256> t{};
  for (int c = 0x20; c < 0x80; ++c) t[c] = c != '"' && c != '\\';
  return t;
}();

// The length of the valid UTF-8 sequence at `p` (at most `left` bytes), or 0:
// overlong forms, surrogates and code points past U+10FFFF are invalid.
std::size_t utf8_sequence(const unsigned char* p, std::size_t left) {
  const unsigned char c = p[0];
  auto cont = [&](std::size_t i) { return i < left && (p[i] & 0xC0) == 0x80; };
  if (c >= 0xC2 && c <= 0xDF) return cont(1) ? 2 : 0;
  if (c >= 0xE0 && c <= 0xEF) {
    if (!cont(1) || !cont(2)) return 0;
    if (c == 0xE0 && p[1] < 0xA0) return 0;
    if (c == 0xED && p[1] > 0x9F) return 0;
    return 3;
  }
  if (c >= 0xF0 && c <= 0xF4) {
    if (!cont(1) || !cont(2) || !cont(3)) return 0;
    if (c == 0xF0 && p[1] < 0x90) return 0;
    if (c == 0xF4 && p[1] > 0x8F) return 0;
    return 4;
  }
  return 0;
}

// Appends `s` as a quoted JSON string; false (nothing appended) when it is
// not valid UTF-8.
bool append_string(std::string& out, const std::string& s) {
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  const std::size_t n = s.size();
  const std::size_t start = out.size();
  out.push_back('"');
  std::size_t run = 0;  // start of the bytes not yet appended
  for (std::size_t i = 0; i < n;) {
    if (kPlain[p[i]]) {
      ++i;
      continue;
    }
    if (p[i] >= 0x80) {
      const std::size_t len = utf8_sequence(p + i, n - i);
      if (len == 0) {
        out.resize(start);
        return false;
      }
      i += len;
      continue;
    }
    out.append(s, run, i - run);
    switch (p[i]) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default: {
        static constexpr char kHex[] = "0123456789abcdef";
        const char esc[] = {'\\', 'u', '0', '0', kHex[p[i] >> 4], kHex[p[i] & 0xF]};
        out.append(esc, sizeof esc);
      }
    }
    run = ++i;
  }
  out.append(s, run, n - run);
  out.push_back('"');
  return true;
}

void append_dumped(std::string& out, const Json& value) {
  using Serializer = nlohmann::detail::serializer<Json>;
  Serializer writer(nlohmann::detail::output_adapter<char>(out), ' ',
                    Json::error_handler_t::replace);
  writer.dump(value, false, false, 0);
}

void append_json(std::string& out, const Json& value) {
  switch (value.type()) {
    case Json::value_t::string:
      // A text that is not valid UTF-8 is written by the library, which
      // replaces the bad bytes by its own rules.
      if (!append_string(out, value.get_ref<const std::string&>())) append_dumped(out, value);
      return;
    case Json::value_t::array: {
      out.push_back('[');
      bool first = true;
      for (const Json& item : value) {
        if (!first) out.push_back(',');
        first = false;
        append_json(out, item);
      }
      out.push_back(']');
      return;
    }
    case Json::value_t::object: {
      out.push_back('{');
      bool first = true;
      for (const auto& [key, item] : value.items()) {
        if (!first) out.push_back(',');
        first = false;
        if (!append_string(out, key)) append_dumped(out, Json(key));
        out.push_back(':');
        append_json(out, item);
      }
      out.push_back('}');
      return;
    }
    default:
      append_dumped(out, value);
  }
}

}  // namespace

std::size_t json_text_size_hint(const nlohmann::ordered_json& value) {
  constexpr std::size_t kPerValue = 24;  // punctuation, a number, a key's quotes
  switch (value.type()) {
    case nlohmann::ordered_json::value_t::string:
      return value.get_ref<const std::string&>().size() + kPerValue;
    case nlohmann::ordered_json::value_t::array: {
      std::size_t n = kPerValue;
      for (const auto& item : value) n += json_text_size_hint(item);
      return n;
    }
    case nlohmann::ordered_json::value_t::object: {
      std::size_t n = kPerValue;
      for (const auto& [key, item] : value.items()) n += key.size() + json_text_size_hint(item);
      return n;
    }
    default:
      return kPerValue;
  }
}

std::string json_text(const nlohmann::ordered_json& value) {
  std::string text;
  const std::size_t hint = json_text_size_hint(value);
  // A little more than the hint leaves room for the odd escape.
  platform::grow_in_huge_pages(text, hint + hint / 16);
  // Strings, nearly all of a clip list's bytes, are copied in runs between
  // the bytes that need an escape; the library's writer goes byte by byte.
  append_json(text, value);
  return text;
}

}  // namespace corvane::platform
