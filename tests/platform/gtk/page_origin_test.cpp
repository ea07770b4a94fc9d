/*
 * Checks which addresses count as the program's own pages, and how a route becomes such an
 * address.
 */
#include <gtest/gtest.h>

#include "platform/gtk/webview_gtk.h"

namespace corvane::platform::gtk {
namespace {

// Scheme and host must match whole: the host ends at `/`, `?` or the end of the text, so a longer
// host, a user part or a port makes the address foreign.
TEST(PageOrigin, OnlyOurOwnOriginCounts) {
  const std::pair<const char*, bool> table[] = {
      {"corvane://localhost/", true},
      {"corvane://localhost", true},
      {"corvane://localhost/settings?x=1#y", true},
      {"corvane://localhost?x", true},
      {"corvane://localhost.evil.example/", false},
      {"corvane://localhost@evil.example/", false},
      {"corvane://localhost:8080/", false},
      {"corvane://other/", false},
      {"https://localhost/", false},
      {"about:blank", false},
      {"", false},
  };
  for (auto& [uri, own] : table) {
    SCOPED_TRACE(uri);
    EXPECT_EQ(is_own_page(uri), own);
  }
}

TEST(PageOrigin, RoutesBecomeAddresses) {
  // `index.html` is the root itself; a leading slash is added only where the route lacks one.
  EXPECT_EQ(page_url("index.html"), "corvane://localhost/");
  EXPECT_EQ(page_url("/popup"), "corvane://localhost/popup");
  EXPECT_EQ(page_url("settings"), "corvane://localhost/settings");
}

}  // namespace
}  // namespace corvane::platform::gtk
