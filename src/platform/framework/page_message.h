#pragma once
// Reading the JSON text of a page's message to the bridge. A page's strings
// are UTF-16 and need not be valid Unicode: a string holding an unpaired
// surrogate is read with U+FFFD in its place, and the message says where the
// first one stood, so the call can be refused with a text that names it.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace corvane::platform {

struct PageMessage {
  nlohmann::ordered_json value;  // discarded (is_discarded()) when the text is not JSON
  // The keys down to the first string that held an unpaired surrogate; a
  // trailing "" when that string was itself a key.
  std::optional<std::vector<std::string>> unpaired_surrogate_at;
};

PageMessage read_page_message(std::string_view text);

// The refusal of a call to `command` whose message is `m` (with an
// unpaired surrogate): names the argument when the string was inside one.
std::string unpaired_surrogate_error(const PageMessage& m, std::string_view command);

}  // namespace corvane::platform
