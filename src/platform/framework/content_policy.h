#pragma once
// The content security policy every page is served with: scripts, styles,
// fonts and pictures only from the program's own pages (pictures also from
// data: addresses), and connections only to the update site. The backend adds
// the hashes of each page's inline scripts when it serves the page.

#include <string>
#include <string_view>

namespace corvane::platform {

// scheme://host[:port] of an absolute address; empty when it has none.
std::string origin_of(std::string_view url);

// The policy, letting pages connect only to the origin of `update_endpoint`
// (no connection at all when it has none).
std::string content_security_policy(std::string_view update_endpoint);

}  // namespace corvane::platform
