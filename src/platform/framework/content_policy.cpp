#include "platform/framework/content_policy.h"

#include <cctype>

namespace corvane::platform {

std::string origin_of(std::string_view url) {
  const std::size_t colon = url.find("://");
  if (colon == std::string_view::npos || colon == 0) return {};
  for (char c : url.substr(0, colon))
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return {};
  std::size_t end = url.find_first_of("/?#", colon + 3);
  if (end == std::string_view::npos) end = url.size();
  std::string_view authority = url.substr(colon + 3, end - colon - 3);
  if (auto at = authority.rfind('@'); at != std::string_view::npos)
    authority = authority.substr(at + 1);
  if (authority.empty()) return {};
  // Anything that could end the directive or add a source is not an origin.
  for (char c : authority)
    if (c == ';' || c == ',' || c == '\'' || std::isspace(static_cast<unsigned char>(c))) return {};
  std::string out(url.substr(0, colon + 3));
  for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
  return out + std::string(authority);
}

std::string content_security_policy(std::string_view update_endpoint) {
  const std::string update = origin_of(update_endpoint);
  return "default-src 'none'; script-src 'self'; style-src 'self'; "
         // Style attributes in markup (the boot page has one) stay; they
         // cannot load anything the other directives forbid.
         "style-src-attr 'unsafe-inline'; img-src 'self' data:; font-src 'self'; "
         "connect-src " +
         (update.empty() ? std::string("'none'") : update) +
         "; base-uri 'none'; form-action 'none'; frame-src 'none'";
}

}  // namespace corvane::platform
