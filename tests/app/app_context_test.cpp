/*
 * Checks the context the application starts from: its identity, content policy, window table and
 * icon, then the thread that builds it and the version parser. The context tests give
 * build_app_context a tiny asset source, so they judge the configuration and not the real pages.
 * The thread tests pass a builder of their own to context_thread, which hands back either the
 * built context or an error text.
 */
#include <gtest/gtest.h>

#include <pthread.h>
#include "platform/framework/content_policy.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <utility>
#include <vector>

#include "app/app_context.h"
#include "app/app_icon.h"

namespace corvane::app {
namespace {

// Serves the same page for every path and carries one script hash, which a test compares later to
// see that the source arrives intact.
platform::AssetSource stand_in_assets() {
  platform::AssetSource a;
  a.serve = [](std::string_view) { return platform::ServedFile{"<html></html>", "text/html"}; };
  a.script_hashes = {"'sha256-abc='"};
  return a;
}

TEST(AppContext, IdentityVersionAndUpdaterSettings) {
  auto ctx = build_app_context(stand_in_assets());
  EXPECT_EQ(ctx.config.product_name, "Corvane");
  EXPECT_EQ(ctx.config.version, "2.2.1");
  EXPECT_EQ(ctx.config.identifier, "com.corvane.app");
  EXPECT_EQ(ctx.package_info.version, (platform::SemVer{2, 2, 1, "", ""}));
  EXPECT_EQ(ctx.package_info.name, "Corvane");
  EXPECT_EQ(ctx.package_info.authors, "you");
  EXPECT_EQ(ctx.package_info.description, "A smart clipboard manager");
  EXPECT_EQ(ctx.package_info.package_name, "corvane");
  // Pages connect only to the update site, and load code only from the
  // program's own pages.
  ASSERT_TRUE(ctx.config.csp.has_value());
  // Read from the updater's own settings, so the policy check follows the configured endpoint. The
  // semicolon in the search below makes that origin the only one allowed in connect-src.
  const std::string endpoint = ctx.config.plugins.at("updater").at("endpoints")[0];
  EXPECT_NE(ctx.config.csp->find("connect-src " + platform::origin_of(endpoint) + ";"),
            std::string::npos)
      << *ctx.config.csp;
  EXPECT_NE(ctx.config.csp->find("script-src 'self'"), std::string::npos);
  EXPECT_NE(ctx.config.csp->find("default-src 'none'"), std::string::npos);
  EXPECT_EQ(
      ctx.config.bundle_icons,
      (std::vector<std::string>{"icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png",
                                "icons/icon.icns", "icons/icon.ico", "icons/icon.png"}));
  auto& updater = ctx.config.plugins.at("updater");
  EXPECT_EQ(ctx.config.plugins.size(), 1u);
  ASSERT_EQ(updater.at("endpoints").size(), 1u);
  EXPECT_TRUE(updater["endpoints"][0].get<std::string>().ends_with("/updater.json"));
  EXPECT_TRUE(updater["endpoints"][0].get<std::string>().starts_with("https://"));
  EXPECT_EQ(updater["windows"]["installMode"], "passive");
  EXPECT_TRUE(updater.contains("pubkey"));
  // The asset source is handed through unchanged.
  ASSERT_TRUE(ctx.assets.serve);
  EXPECT_EQ(ctx.assets.script_hashes, std::vector<std::string>{"'sha256-abc='"});
}

TEST(AppContext, FourWindowsInOrderWithTheirFlags) {
  auto ctx = build_app_context(stand_in_assets());
  // The rows below are filled by position, so the fields and the columns of the table must keep
  // the same order.
  struct Expect {
    const char* label;
    const char* route;
    const char* title;
    double w, h;
    bool center, resizable, visible, focus, on_top, skip_taskbar;
  };
  const Expect table[] = {
      {"main", "index.html", "Corvane", 900, 620, false, true, true, true, false, false},
      {"popup", "/popup", "Corvane Popup", 360, 480, false, false, false, false, true, true},
      {"settings", "/settings", "Corvane Settings", 390, 640, true, false, false, true, false,
       false},
      {"control", "/control", "Corvane Control", 280, 360, false, false, false, true, true, true},
  };
  // The loop reads windows 0 to 3, so a wrong count has to stop the test here.
  ASSERT_EQ(ctx.config.windows.size(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    const auto& d = ctx.config.windows[i];
    const auto& e = table[i];
    SCOPED_TRACE(e.label);
    EXPECT_EQ(d.label, e.label);
    EXPECT_EQ(d.route, e.route);
    EXPECT_EQ(d.title, e.title);
    EXPECT_EQ(d.width, e.w);
    EXPECT_EQ(d.height, e.h);
    EXPECT_EQ(d.center, e.center);
    EXPECT_EQ(d.resizable, e.resizable);
    EXPECT_EQ(d.visible, e.visible);
    EXPECT_EQ(d.focus, e.focus);
    EXPECT_EQ(d.always_on_top, e.on_top);
    EXPECT_EQ(d.skip_taskbar, e.skip_taskbar);
    // From here on the values are the same for all four windows and need no column in the table.
    EXPECT_TRUE(d.create);
    EXPECT_FALSE(d.decorations);
    EXPECT_TRUE(d.transparent);
    EXPECT_FALSE(d.shadow);
    EXPECT_FALSE(d.drag_drop);
    EXPECT_FALSE(d.x || d.y || d.max_width || d.max_height);
  }
  // Index 2 is the settings window, whose minimum width of 360 lies below its starting width of
  // 390.
  EXPECT_EQ(ctx.config.windows[2].min_width, 360);
  EXPECT_EQ(ctx.config.windows[2].min_height, 520);
  EXPECT_FALSE(ctx.config.windows[0].min_width.has_value());
}

TEST(AppContext, DefaultIconIsTheApplicationIconFile) {
  std::ifstream file(std::string(CORVANE_SOURCE_DIR) + "/icons/32x32.png", std::ios::binary);
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                        std::istreambuf_iterator<char>());
  // A file that could not be opened also reads as empty, so this catches a wrong path before the
  // comparison.
  ASSERT_FALSE(bytes.empty());
  const auto carried = app_icon_png();
  // The form with four iterators also fails when the lengths differ, instead of reading past the
  // shorter range.
  EXPECT_TRUE(std::equal(carried.begin(), carried.end(), bytes.begin(), bytes.end()));

  auto icon = default_window_icon();
  ASSERT_EQ(icon.width, 32u);
  ASSERT_EQ(icon.height, 32u);
  // 32 x 32 pixels of 4 bytes make 4096, which keeps the offsets computed below inside the buffer.
  ASSERT_EQ(icon.rgba.size(), 4096u);
  // Pixels lie row by row with alpha as the fourth byte: (16, 3) is at (3 * 32 + 16) * 4 + 3 =
  // 451.
  auto alpha = [&](int x, int y) { return icon.rgba[(y * 32 + x) * 4 + 3]; };
  for (auto [x, y] : {std::pair{0, 0}, {31, 0}, {0, 31}, {31, 31}})
    EXPECT_EQ(alpha(x, y), 0) << x << "," << y;  // rounded corners are see-through
  EXPECT_EQ(alpha(16, 16), 255);
  EXPECT_EQ(alpha(16, 3), 255);  // straight edges are filled
  EXPECT_EQ(alpha(3, 16), 255);
  // The mark's green, not the old drawn square's blue-violet.
  const std::uint8_t* middle = &icon.rgba[(16 * 32 + 16) * 4];
  // Byte 1 of a pixel is green and byte 2 is blue.
  EXPECT_GT(middle[1], middle[2]);
  EXPECT_EQ(build_app_context(stand_in_assets()).default_window_icon.rgba, icon.rgba);
}

TEST(ContextThread, BuildsOnAnEightMebibyteStack) {
  size_t stack = 0;
  auto r = context_thread(stand_in_assets(), [&](platform::AssetSource a) {
    pthread_attr_t attr;
    // The builder runs on the context thread, so pthread_self names that thread and not the one
    // running the test.
    pthread_getattr_np(pthread_self(), &attr);
    pthread_attr_getstacksize(&attr, &stack);
    pthread_attr_destroy(&attr);
    return build_app_context(std::move(a));
  });
  ASSERT_TRUE(r) << r.error;
  EXPECT_EQ(stack, 8u * 1024 * 1024);
  EXPECT_EQ(r->config.windows.size(), 4u);
}

TEST(ContextThread, AFailingBuildGivesThePanicText) {
  auto r = context_thread(stand_in_assets(), [](platform::AssetSource) -> platform::AppContext {
    // The exception must not escape the thread, and its own text gives way to one fixed message.
    throw std::runtime_error("boom");
  });
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error, "the generated application context panicked during creation");
}

TEST(SemVer, ParsesAndRefuses) {
  // Refused are two or four number parts, a leading zero, nothing after the dash, letters and the
  // empty text.
  struct Case {
    const char* text;
    bool ok;
  };
  for (auto c : {Case{"2.2.1", true}, Case{"10.0.3-beta.1+build.5", true}, Case{"2.2", false},
                 Case{"02.2.1", false}, Case{"2.2.1-", false}, Case{"a.b.c", false},
                 Case{"2.2.1.4", false}, Case{"", false}}) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(bool(platform::parse_semver(c.text)), c.ok);
  }
  // The dash starts the pre-release part and the plus the build part; to_string has to give back
  // the same text.
  auto v = platform::parse_semver("10.0.3-beta.1+build.5");
  EXPECT_EQ(v->major, 10u);
  EXPECT_EQ(v->pre, "beta.1");
  EXPECT_EQ(v->build, "build.5");
  EXPECT_EQ(v->to_string(), "10.0.3-beta.1+build.5");
}

}  // namespace
}  // namespace corvane::app
