// The bridge answers the page's own top frame and no frame nested in it,
// whatever the nested frame puts in its message.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "page_view.h"
#include "platform/gtk/bridge_gtk.h"

namespace corvane::testing {
namespace {

// The script collects four outcomes and puts them in the title, which ends the wait. ask turns a
// resolved promise into "answered " plus the value and a rejected one into "refused". A srcdoc
// frame shares its parent's origin, so the outer script can reach the nested frame's own handler
// and post through it.
const char kPage[] = R"(<!doctype html><html><body>
<iframe id="inner" srcdoc="<p>nested</p>"></iframe>
<script>
const ask = (handler, msg) => handler.postMessage(msg).then((v) => 'answered ' + v, (e) => 'refused');
const frame = document.getElementById('inner');
const run = async () => {
  const report = {};
  report.top = await ask(window.webkit.messageHandlers.corvane, {cmd: 'ping', args: {}});
  const nested = frame.contentWindow.webkit.messageHandlers.corvane;
  report.nested = await ask(nested, {cmd: 'ping', args: {}});
  report.forged = await ask(nested, {cmd: 'ping', args: {}, __corvaneFrame: 'guessed'});
  // Enough garbage for collections to run: the top frame's handler keeps
  // working afterwards.
  for (let round = 0; round < 300; ++round) new Array(100000).fill(round);
  await new Promise((r) => setTimeout(r, 50));
  report.afterCollections = await ask(window.webkit.messageHandlers.corvane, {cmd: 'ping', args: {}});
  document.title = 'done ' + JSON.stringify(report);
};
window.addEventListener('load', run);
</script></body></html>)";

TEST(BridgeFrames, OnlyTheTopFrameIsAnswered) {
  int calls = 0;
  platform::gtk::set_bridge_router([&](platform::CommandCall call) {
    ++calls;
    // The router must get the arguments without the frame marker.
    EXPECT_FALSE(call.args.contains("__corvaneFrame"));
    // Answering with the window name makes a good call read "answered main" in the report.
    call.responder.resolve(call.window);
  });
  PageView page;
  page.files = {{"/index.html", {kPage, "text/html"}}};
  page.open(std::nullopt);
  const std::string done = page.wait_done();
  ASSERT_FALSE(done.empty()) << page.title();
  auto report = nlohmann::json::parse(done);
  EXPECT_EQ(report["top"], "answered main");
  EXPECT_EQ(report["nested"], "refused");
  EXPECT_EQ(report["forged"], "refused");
  EXPECT_EQ(report["afterCollections"], "answered main");
  // Only the first and last top-frame calls reach the router; both nested ones are refused before
  // it.
  EXPECT_EQ(calls, 2);
  // The router refers to the local `calls`, so it is taken out while that still exists.
  platform::gtk::set_bridge_router(nullptr);
}

}  // namespace
}  // namespace corvane::testing
