#pragma once
// Unicode helpers for clipboard texts: White_Space trimming and removal,
// numeric characters, lower-casing. Invalid UTF-8 bytes count as U+FFFD.

#include <string>
#include <string_view>

namespace corvane::clipboard {

// The Unicode White_Space property.
bool is_white_space(char32_t c);
// General categories Nd, Nl and No.
bool is_numeric_char(char32_t c);

// `s` without leading and trailing White_Space characters.
std::string_view trim_white_space(std::string_view s);
// True when `s` holds nothing but White_Space (stops at the first other
// character).
bool is_blank(std::string_view s);
// A copy of `s` with every White_Space character removed.
std::string strip_whitespace(std::string_view s);
// Lower-cases every character by its Unicode lower-case mapping.
std::string unicode_lower(std::string_view s);

// Decodes the character at `s[pos]`; sets `len` to its byte count (1 for an
// invalid byte, which decodes as U+FFFD).
char32_t decode_char_at(std::string_view s, std::size_t pos, std::size_t& len);

}  // namespace corvane::clipboard
