#include "platform/gtk/deferred_pages.h"

#include "platform/gtk/startup_trace.h"

namespace corvane::platform::gtk {
namespace {

// Answers once the page has painted text, an image or a non-blank canvas.
// The app's modules load through a dynamic import, after the load event, so
// the load itself says little about when the window shows anything.
constexpr const char* kFirstPaintScript = R"(
  const painted = () =>
    performance.getEntriesByType('paint').some((e) => e.name === 'first-contentful-paint');
  if (painted()) return true;
  return await new Promise((resolve) => {
    const watch = new PerformanceObserver(() => {
      if (!painted()) return;
      watch.disconnect();
      resolve(true);
    });
    watch.observe({ type: 'paint' });
  });
)";

struct Deferred {
  std::vector<PendingPage> pages;
  WebKitWebView* leader = nullptr;
  gulong handler = 0;
  guint timer = 0;
  bool loaded = false;
  unsigned generation = 0;  // of the newest first-paint watch
  unsigned watching = 0;    // watches that have not answered yet
};

// One watch of one document: a page that reloads itself (the first start's
// storage migration does) is watched again, and the old answer is ignored.
struct Watch {
  Deferred* deferred;
  unsigned generation;
};

void release_if_done(Deferred* d) {
  if (d->loaded && d->watching == 0) delete d;
}

void load_deferred(Deferred* d) {
  if (d->loaded) return;
  d->loaded = true;
  if (d->handler) g_signal_handler_disconnect(d->leader, d->handler);
  d->handler = 0;
  if (d->timer) g_source_remove(d->timer);
  d->timer = 0;
  startup_mark("hidden pages requested");
  for (auto& p : d->pages) webkit_web_view_load_uri(p.view, p.url.c_str());
  release_if_done(d);
}

gboolean on_grace_over(gpointer data) {
  auto* d = static_cast<Deferred*>(data);
  d->timer = 0;  // this source ends itself
  load_deferred(d);
  return G_SOURCE_REMOVE;
}

// A document that went away before painting (a reload, a crash) answers
// with an error: the next load's watch or the grace period decides then.
void on_first_paint(GObject* view, GAsyncResult* result, gpointer data) {
  auto* watch = static_cast<Watch*>(data);
  Deferred* d = watch->deferred;
  GError* error = nullptr;
  if (JSCValue* v = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view),
                                                                          result, &error))
    g_object_unref(v);
  const bool seen = !error && watch->generation == d->generation;
  g_clear_error(&error);
  delete watch;
  d->watching--;
  if (seen) {
    startup_mark("first paint seen");
    load_deferred(d);  // lets go of `d`
  } else {
    release_if_done(d);
  }
}

void on_leader_load(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
  auto* d = static_cast<Deferred*>(data);
  if (event != WEBKIT_LOAD_FINISHED || d->loaded) return;
  if (d->timer) g_source_remove(d->timer);
  d->timer = g_timeout_add(kLeaderPaintGraceMs, on_grace_over, d);
  d->watching++;
  webkit_web_view_call_async_javascript_function(view, kFirstPaintScript, -1, nullptr, nullptr,
                                                 nullptr, nullptr, on_first_paint,
                                                 new Watch{d, ++d->generation});
}

}  // namespace

void load_after(WebKitWebView* leader, std::vector<PendingPage> pages) {
  auto* d = new Deferred{std::move(pages), leader};
  d->handler = g_signal_connect(leader, "load-changed", G_CALLBACK(on_leader_load), d);
  d->timer = g_timeout_add(kLeaderLoadGraceMs, on_grace_over, d);
}

}  // namespace corvane::platform::gtk
