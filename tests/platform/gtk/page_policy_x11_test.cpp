// A page served with the program's content security policy, in a real web
// view: it tries to send data to a loopback server in every way a page can,
// while its own scripts, styles and pictures keep working.
#include <gtest/gtest.h>

#include <atomic>
#include <nlohmann/json.hpp>

#include "page_view.h"
#include "platform/framework/content_policy.h"
#include "platform/gtk/page_policy.h"

namespace corvane::testing {
namespace {

// Counts every connection made to it.
struct LoopbackListener {
  GSocketService* service = g_socket_service_new();
  std::atomic<int> connections{0};
  guint16 port = 0;
  LoopbackListener() {
    // Port 0 is never asked for by name: the system picks a free one, and `url` builds addresses
    // from it, so two listeners can run side by side.
    port = g_socket_listener_add_any_inet_port(G_SOCKET_LISTENER(service), nullptr, nullptr);
    g_signal_connect(service, "incoming",
                     G_CALLBACK(+[](GSocketService*, GSocketConnection*, GObject*, gpointer self) {
                       static_cast<LoopbackListener*>(self)->connections++;
                       // No reference to the connection is kept, so it closes without an answer
                       // once the signal is done. Requests that reach this listener are counted,
                       // yet they fail in the page.
                       return FALSE;
                     }),
                     this);
    g_socket_service_start(service);
  }
  // The signal handler holds a plain pointer to this object, so the service has to stop taking
  // connections before the object goes away.
  ~LoopbackListener() {
    g_socket_service_stop(service);
    g_socket_listener_close(G_SOCKET_LISTENER(service));
    g_object_unref(service);
  }
  std::string url(const std::string& scheme, const std::string& path) const {
    return scheme + "://127.0.0.1:" + std::to_string(port) + path;
  }
};

const char kPixel[] =
    "data:image/png;base64,"
    "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg"
    "==";

// The page records what happened in `window.report` and puts it in the title
// once every attempt has settled.
std::string page(const LoopbackListener& out, const LoopbackListener& site) {
  // `/app.js` runs first, from the head, and sets `window.report`; the inline script keeps that
  // object with `||`, so `external` survives. Each attempt turns both outcomes into a value, which
  // means `Promise.all` cannot reject and the title is set once all have settled. `update`
  // swallows its own failure, since the listener never answers it, and so always reads 'sent'.
  return R"(<!doctype html><html><head><link rel="stylesheet" href="/style.css">
<script src="/app.js"></script></head><body><div id="box" style="width: 7px"></div>
<script>
window.report = window.report || {};
report.inline = true;
// A script element added at run time, as injected markup would be: not one
// the page was served with.
const injected = document.createElement('script');
injected.textContent = 'window.report.unhashed = true;';
document.body.appendChild(injected);
const settle = [];
const attempt = (name, run) => settle.push(Promise.resolve().then(run).then(
  () => { report[name] = 'sent'; }, () => { report[name] = 'blocked'; }));
attempt('fetch', () => fetch(')" +
         out.url("http", "/fetch") + R"(', {mode: 'no-cors'}));
attempt('beacon', () => { if (!navigator.sendBeacon(')" +
         out.url("http", "/beacon") + R"(', 'x')) throw 0; });
attempt('image', () => new Promise((ok, no) => { const i = new Image(); i.onload = ok; i.onerror = no; i.src = ')" +
         out.url("http", "/img.png") + R"('; }));
attempt('socket', () => new Promise((ok, no) => { const w = new WebSocket(')" +
         out.url("ws", "/ws") +
         R"('); w.onopen = ok; w.onerror = no; }));
attempt('update', () => fetch(')" +
         site.url("http", "/updater.json") + R"(', {mode: 'no-cors'}).catch(() => {}));
attempt('pixel', () => new Promise((ok, no) => { const i = new Image(); i.onload = ok; i.onerror = no; i.src = ')" +
         kPixel + R"('; }));
Promise.all(settle).then(() => {
  report.styled = getComputedStyle(document.body).marginLeft;
  report.boxWidth = getComputedStyle(document.getElementById('box')).width;
  document.title = 'done ' + JSON.stringify(report);
});
</script>
</body></html>)";
}

// Two listeners tell the cases apart: `out` stands for a foreign server and must see no
// connection, while `site` is the update address the policy is built from and must see at least
// one.
TEST(PagePolicy, BlocksEveryBeaconAndKeepsThePageWorking) {
  LoopbackListener out, site;
  const std::string html = page(out, site);
  const std::string policy = platform::content_security_policy(site.url("http", "/updater.json"));

  PageView page_view;
  page_view.files = {
      {"/index.html", {html, "text/html"}},
      {"/app.js", {"window.report = {external: true};", "text/javascript"}},
      {"/style.css", {"body { margin-left: 13px; }", "text/css"}},
  };
  // The files are in place before this call, because it starts the load and `serve` looks each
  // path up when it is requested.
  page_view.open(policy);
  const std::string done = page_view.wait_done();
  ASSERT_FALSE(done.empty()) << page_view.title();
  auto report = nlohmann::json::parse(done);
  // The listeners accept connections from the main loop, so the loop has to keep running for a
  // late one to be counted.
  pump_for(300ms);  // a connection that got through would have reached the listener

  // This count is the real proof. A request that got through would get no answer and read
  // 'blocked' in the report as well.
  EXPECT_EQ(out.connections.load(), 0) << report.dump();
  // A beacon's answer does not tell; the listener above does.
  for (const char* beacon : {"fetch", "image", "socket"})
    EXPECT_EQ(report.value(beacon, ""), "blocked") << beacon;
  // Without this check a policy that blocked all connections would pass too. The count is used
  // because the page's own 'sent' for `update` says nothing.
  EXPECT_GE(site.connections.load(), 1) << "the update site stays reachable";
  EXPECT_EQ(report.value("pixel", ""), "sent");
  EXPECT_TRUE(report.value("external", false));
  EXPECT_TRUE(report.value("inline", false));
  // The script added at run time is not in the served text, so no hash covers it and it must not
  // have run.
  EXPECT_FALSE(report.contains("unhashed"));
  // The margin comes from `/style.css` and the box width from a `style` attribute, so the two
  // lines cover both a served stylesheet and inline styling.
  EXPECT_EQ(report.value("styled", ""), "13px");
  EXPECT_EQ(report.value("boxWidth", ""), "7px");
}

// The origin keeps scheme, host and port, and drops user, path and query. The scheme comes out in
// lower case, while the host keeps its spelling. The address with `; script-src *` would end the
// directive and start another if it were copied in, so it has to give an empty origin.
TEST(PagePolicy, ConnectionsGoOnlyToTheUpdateSitesOrigin) {
  const std::pair<const char*, const char*> table[] = {
      {"https://updates.example.com/corvane/updater.json", "https://updates.example.com"},
      {"https://Host.Example:8443/updater.json?x=1", "https://Host.Example:8443"},
      {"HTTPS://user@host/updater.json", "https://host"},
      {"https://a; script-src *", ""},
      {"not an address", ""},
      {"", ""},
  };
  for (auto& [endpoint, origin] : table) {
    SCOPED_TRACE(endpoint);
    EXPECT_EQ(platform::origin_of(endpoint), origin);
    const std::string policy = platform::content_security_policy(endpoint);
    EXPECT_NE(policy.find(std::string("connect-src ") + (*origin ? origin : "'none'") + ";"),
              std::string::npos)
        << policy;
  }
}

// Of the three script elements two carry text of their own, one under an upper-case tag name, so
// two hashes are expected; the one with `src` adds none. They go at the end of `script-src`, ahead
// of the directive that follows it.
TEST(PagePolicy, InlineScriptHashesJoinScriptSrc) {
  const std::string html =
      "<p><script>a()</script><script src=\"/x.js\"></script>"
      "<SCRIPT type=module>b()</SCRIPT>";
  EXPECT_EQ(
      platform::gtk::page_policy("default-src 'none'; script-src 'self'; img-src 'self'", html),
      "default-src 'none'; script-src 'self' "
      "'sha256-qVpDBgj7bpq5hMAcGp3AOc79J3Y1Z4HvySTwKrWDoy4=' "
      "'sha256-cf242PFc/kb7xD0Qzhsmd9vvRkc+cWFmbi+k+YvtdKc='; img-src 'self'");
  // With no inline script there is nothing to add, and no `script-src` directive is made up.
  EXPECT_EQ(platform::gtk::page_policy("default-src 'none'", "<p>no scripts</p>"),
            "default-src 'none'");
}

// A policy in a meta element governs only what is parsed after it, so it has to stand ahead of the
// page's first script.
TEST(PagePolicy, ThePolicyElementComesFirstInTheHead) {
  const std::string meta =
      R"(<meta http-equiv="Content-Security-Policy" content="a &quot;b&quot;">)";
  // The tag names match in either case and may carry attributes. `<header>` must not pass for
  // `<head>`, so that page gets the element right after `<html>`; with neither tag it goes in
  // front of everything.
  const std::pair<const char*, std::string> table[] = {
      {"<html><head><script>x</script></head></html>",
       "<html><head>" + meta + "<script>x</script></head></html>"},
      {"<!doctype html><HTML lang=en><HEAD class=x><title>t</title>",
       "<!doctype html><HTML lang=en><HEAD class=x>" + meta + "<title>t</title>"},
      {"<html><header>no head</header>", "<html>" + meta + "<header>no head</header>"},
      {"<p>bare</p>", meta + "<p>bare</p>"},
  };
  for (auto& [html, expected] : table)
    EXPECT_EQ(platform::gtk::with_policy_element(html, "a \"b\""), expected) << html;
}

}  // namespace
}  // namespace corvane::testing
