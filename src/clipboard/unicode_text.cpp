#include "clipboard/unicode_text.h"

#include <utf8proc.h>

namespace corvane::clipboard {

bool is_white_space(char32_t c) {
  // White_Space is a closed, stable property of 25 code points; utf8proc
  // does not carry it, so it is listed here.
  switch (c) {
    case 0x09:
    case 0x0A:
    case 0x0B:
    case 0x0C:
    case 0x0D:
    case 0x20:
    case 0x85:
    case 0xA0:
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000:
      return true;
    default:
      return c >= 0x2000 && c <= 0x200A;
  }
}

bool is_numeric_char(char32_t c) {
  switch (utf8proc_category(static_cast<utf8proc_int32_t>(c))) {
    case UTF8PROC_CATEGORY_ND:
    case UTF8PROC_CATEGORY_NL:
    case UTF8PROC_CATEGORY_NO:
      return true;
    default:
      return false;
  }
}

char32_t decode_char_at(std::string_view s, std::size_t pos, std::size_t& len) {
  auto first = static_cast<unsigned char>(s[pos]);
  if (first < 0x80) {
    len = 1;
    return first;
  }
  utf8proc_int32_t cp = 0;
  auto n = utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(s.data() + pos),
                            static_cast<utf8proc_ssize_t>(s.size() - pos), &cp);
  if (n <= 0) {
    len = 1;
    return 0xFFFD;
  }
  len = static_cast<std::size_t>(n);
  return static_cast<char32_t>(cp);
}

namespace {

// The start of the last character of `s[begin, end)`, as a forward decoding
// from `begin` would find it: a valid sequence that ends at `end`, else the
// last byte on its own.
std::size_t last_char_start(std::string_view s, std::size_t begin, std::size_t end) {
  std::size_t j = end - 1;
  while (j > begin && end - j < 4 && (static_cast<unsigned char>(s[j]) & 0xC0) == 0x80) --j;
  std::size_t len = 0;
  decode_char_at(s.substr(0, end), j, len);
  return j + len == end ? j : end - 1;
}

}  // namespace

std::string_view trim_white_space(std::string_view s) {
  // Walks in from both ends, so a long text costs only its white space.
  std::size_t begin = 0, len = 0;
  while (begin < s.size() && is_white_space(decode_char_at(s, begin, len))) begin += len;
  std::size_t end = s.size();
  while (end > begin) {
    std::size_t start = last_char_start(s, begin, end);
    if (!is_white_space(decode_char_at(s, start, len))) break;
    end = start;
  }
  return s.substr(begin, end - begin);
}

bool is_blank(std::string_view s) {
  std::size_t len = 0;
  for (std::size_t i = 0; i < s.size(); i += len)
    if (!is_white_space(decode_char_at(s, i, len))) return false;
  return true;
}

std::string strip_whitespace(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  // A run of ASCII without white space (all of a Base64 text) is taken
  // whole; only other characters are decoded one by one.
  auto plain = [](unsigned char c) { return c < 0x80 && c != ' ' && (c < '\t' || c > '\r'); };
  std::size_t len = 0;
  for (std::size_t i = 0; i < s.size(); i += len) {
    std::size_t run = i;
    while (run < s.size() && plain(static_cast<unsigned char>(s[run]))) ++run;
    if (run > i) {
      out.append(s.substr(i, run - i));
      len = run - i;
      continue;
    }
    if (!is_white_space(decode_char_at(s, i, len))) out.append(s.substr(i, len));
  }
  return out;
}

std::string unicode_lower(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  std::size_t len = 0;
  for (std::size_t i = 0; i < s.size(); i += len) {
    char32_t c = decode_char_at(s, i, len);
    utf8proc_uint8_t buf[4];
    auto n = utf8proc_encode_char(utf8proc_tolower(static_cast<utf8proc_int32_t>(c)), buf);
    out.append(reinterpret_cast<const char*>(buf), static_cast<std::size_t>(n));
  }
  return out;
}

}  // namespace corvane::clipboard
