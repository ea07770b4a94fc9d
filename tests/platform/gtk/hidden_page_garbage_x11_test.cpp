#include <gtest/gtest.h>

#include "page_view.h"
#include "platform/fake/fake_app.h"
#include "x_session.h"

namespace corvane::testing {
namespace {

// The page reports in its title whether two objects are still alive: one it
// dropped at once, and one it holds until told to drop it ("-" until then).
constexpr const char* kPage = R"(<!doctype html><script>
let held = { data: new Array(100000).fill(7) };
const dropped = new WeakRef({ data: new Array(1000).fill(1) });
let probe = null;
window.drop = () => { probe = new WeakRef(held); held = null; };
setInterval(() => {
  document.title = (dropped.deref() ? 'alive' : 'gone') + ' ' +
    (probe === null ? '-' : probe.deref() ? 'alive' : 'gone');
}, 20);
</script>)";

// Left alone, the engine keeps a hidden page's garbage until it next runs
// short of memory, which a page doing nothing does not.
TEST(X11HiddenPageGarbage, IsCollectedSoonAfterItsWindowHides) {
  // The engine's own collections when idle are off here (their share of the
  // CPU set to none), so only the collection after a hide frees the held
  // object. The web process started below takes them from our environment.
  setenv("JSC_percentCPUPerMBForFullTimer", "0", 1);
  setenv("JSC_percentCPUPerMBForEdenTimer", "0", 1);
  auto wm = start_window_manager();
  platform::fake::FakeApp app;  // takes the window's notices
  platform::set_app(&app);
  PageView page;
  page.files = {{"/index.html", {kPage, "text/html"}}};
  page.open(std::nullopt);
  ASSERT_TRUE(pump_until([&] { return page.title().ends_with(" -"); }, 60s));

  ASSERT_TRUE(page.window->hide());
  ASSERT_TRUE(pump_until([&] { return page.title() == "gone -"; }, 30s)) << page.title();

  // The held object lived through that collection in full: only another
  // full collection frees it, not the quick ones of new objects.
  ASSERT_TRUE(page.window->show());
  ASSERT_TRUE(page.window->eval("drop()"));
  ASSERT_TRUE(pump_until([&] { return page.title() == "gone alive"; }, 30s)) << page.title();
  ASSERT_TRUE(page.window->hide());
  EXPECT_TRUE(pump_until([&] { return page.title() == "gone gone"; }, 30s)) << page.title();
  platform::set_app(nullptr);
}

}  // namespace
}  // namespace corvane::testing
