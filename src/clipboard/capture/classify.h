#pragma once
// The category a copied text gets when it becomes a clip.

#include <string>
#include <string_view>

namespace corvane::clipboard {

// "color", "link", "email", "code", "number" or "text": the first test that
// holds on the text without its surrounding white space decides.
std::string classify_text(std::string_view text);

// True when some character is neither numeric (Nd, Nl, No) nor "-" nor ".".
bool has_non_numeric_char(std::string_view text);

}  // namespace corvane::clipboard
