/*
 * Serializes a JSON value to compact text, first walking the whole tree to estimate the length so
 * that the string can be grown once up front instead of repeatedly while writing.
 */
#include "platform/json_text.h"

#include "platform/huge_pages.h"

namespace corvane::platform {

// An estimate, not a bound, since escapes lengthen strings. For {"a":"bc"} it is 24 for the
// object, 1 for the key and 2 + 24 for the string, 51 in all.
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
  using Serializer = nlohmann::detail::serializer<nlohmann::ordered_json>;
  // With the replace handler, invalid UTF-8 becomes U+FFFD instead of making dump throw.
  Serializer out(nlohmann::detail::output_adapter<char>(text), ' ',
                 nlohmann::ordered_json::error_handler_t::replace);
  out.dump(value, false, false, 0);
  return text;
}

}  // namespace corvane::platform
