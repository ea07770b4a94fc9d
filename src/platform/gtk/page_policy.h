#pragma once
// The content security policy a page is served with.

#include <string>
#include <string_view>

namespace corvane::platform::gtk {

// `policy` with the SHA-256 hash of each inline script of `html` added to its
// script-src directive (made when missing), so the page's own boot script
// runs and no other inline script does.
std::string page_policy(std::string_view policy, std::string_view html);

// `html` with `policy` in a <meta http-equiv> element at the start of its
// head, before anything the policy governs. The web view applies a policy
// given this way to every load of the page; one given only as a header of
// our scheme's responses it does not fully apply.
std::string with_policy_element(std::string_view html, std::string_view policy);

}  // namespace corvane::platform::gtk
