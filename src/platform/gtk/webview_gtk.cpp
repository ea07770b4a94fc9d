/*
 * Answers page requests from memory, keeps every view on the program's own origin and brings the
 * pages back after a crash of the web process. create_web_context comes first: it stores the
 * assets and policy that serve_request reads for each request, and its context goes to the first
 * create_web_view. create_content_manager prepares the scripts a view is built with. Each view is
 * added to one list in creation order, and the crash handler walks that list to reload the pages,
 * the first view before the rest.
 */
#include "platform/gtk/webview_gtk.h"

#include <libsoup/soup.h>
#include <nlohmann/json.hpp>

#include "platform/app.h"
#include "platform/gtk/bridge_gtk.h"
#include "platform/gtk/deferred_pages.h"
#include "platform/gtk/page_policy.h"
#include "platform/gtk/startup_trace.h"
#include "platform/gtk/view_paint.h"
#include "platform/gtk/web_memory_guard.h"
#include "platform/gtk/web_process_extension.h"
#include "platform/gtk/window_gtk.h"
#include "platform/window.h"

namespace corvane::platform::gtk {
namespace {

// Both are set by create_web_context and read on every request, so a second call changes what
// earlier contexts serve too.
const AssetSource* served_assets = nullptr;  // owned by the application context
std::optional<std::string> served_policy;    // the pages' content security policy

// Answers one request in full before returning: either a "not found" error or a 200 response with
// the whole body.
void serve_request(WebKitURISchemeRequest* request, gpointer) {
  static bool first_request = true;
  if (first_request) startup_mark("first page request");
  first_request = false;
  const char* uri = webkit_uri_scheme_request_get_uri(request);
  const char* path = webkit_uri_scheme_request_get_path(request);
  std::optional<ServedFile> file;
  // The whole address is checked, not just the path: another host under the same scheme could
  // carry a path that exists here. A missing path is served as the root.
  if (served_assets && served_assets->serve && is_own_page(uri ? uri : ""))
    file = served_assets->serve(path ? path : "/");
  if (!file) {
    GError* err = g_error_new(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "not found: %s", uri ? uri : "");
    webkit_uri_scheme_request_finish_error(request, err);
    g_error_free(err);
    return;
  }
  std::string policy;
  // The policy is worked out from the body as it was served, before the policy element goes in.
  // HTML carries it twice, as that element and as a header further down; other types get neither.
  if (served_policy && file->content_type.starts_with("text/html")) {
    policy = page_policy(*served_policy, file->body);
    file->body = with_policy_element(file->body, policy);
  }
  // Measured after the policy element is added, since the length given to the response must match
  // the final body. g_bytes_new copies the data, so the stream does not depend on `file`.
  gsize size = file->body.size();
  GBytes* bytes = g_bytes_new(file->body.data(), size);
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, gint64(size));
  webkit_uri_scheme_response_set_status(response, 200, "OK");
  webkit_uri_scheme_response_set_content_type(response, file->content_type.c_str());
  // Scripts read the type from the headers too (fetch, XHR).
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Type", file->content_type.c_str());
  soup_message_headers_append(headers, "Cache-Control", "no-cache");
  if (!policy.empty())
    soup_message_headers_append(headers, "Content-Security-Policy", policy.c_str());
  webkit_uri_scheme_response_set_http_headers(response, headers);  // takes ownership
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
  g_bytes_unref(bytes);
}

// TRUE tells WebKit the decision is made, so each handled case must call use or ignore before
// returning it. FALSE leaves other kinds of decision to WebKit's default.
gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                          WebKitPolicyDecisionType type, gpointer) {
  switch (type) {
    case WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION: {
      auto* nav = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
      WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(nav);
      const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
      // A missing address becomes the empty string, which matches neither test and is refused.
      std::string_view u = uri ? uri : "";
      if (is_own_page(u) || u == "about:blank")
        webkit_policy_decision_use(decision);
      else
        webkit_policy_decision_ignore(decision);
      return TRUE;
    }
    case WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION:
      webkit_policy_decision_ignore(decision);
      return TRUE;
    case WEBKIT_POLICY_DECISION_TYPE_RESPONSE: {
      auto* r = WEBKIT_RESPONSE_POLICY_DECISION(decision);
      if (webkit_response_policy_decision_is_mime_type_supported(r))
        webkit_policy_decision_use(decision);
      else
        webkit_policy_decision_ignore(decision);  // no downloads
      return TRUE;
    }
    default:
      return FALSE;
  }
}

// Returning no widget refuses the new view, so a script's window.open() gets no window.
GtkWidget* on_create(WebKitWebView*, WebKitNavigationAction*, gpointer) { return nullptr; }

gboolean on_context_menu(WebKitWebView*, WebKitContextMenu*, GdkEvent*, WebKitHitTestResult*,
                         gpointer) {
  return TRUE;  // no native context menu anywhere
}

// Every view with the page its window shows, in creation order; the first
// owns the web process.
std::vector<PendingPage>& all_views() {
  // Allocated once and never freed, so no destructor runs at exit while views may still refer to
  // it.
  static auto* v = new std::vector<PendingPage>;
  return *v;
}

// True from the first termination signal until reload_all runs. Views sharing a process each
// report its end, and this folds those reports into one reload.
bool recovering = false;

// Tells the window's event handlers, once, that its page has loaded again.
void on_reloaded(WebKitWebView* view, WebKitLoadEvent event, gpointer) {
  // The signal also fires when a load starts and commits; those stages are passed over and the
  // handler stays connected.
  if (event != WEBKIT_LOAD_FINISHED) return;
  g_signal_handlers_disconnect_by_func(view, reinterpret_cast<gpointer>(on_reloaded), nullptr);
  for (auto& w : windows()) {
    auto gw = std::dynamic_pointer_cast<GtkWebWindow>(w);
    // windows() holds the platform-neutral type, so the cast finds the GTK window whose view this
    // is.
    if (!gw || gw->view() != view) continue;
    WindowEvent ev;
    ev.kind = WindowEventKind::PageReloaded;
    deliver_window_event(*gw, ev);
  }
}

gboolean reload_all(gpointer) {
  // Cleared before any load starts, so that a crash during this reload can schedule another one.
  recovering = false;
  auto& views = all_views();
  if (views.empty()) return G_SOURCE_REMOVE;
  for (auto& v : views) {
    // A view that crashed again before finishing still has the handler from the last round.
    // Removing it first keeps one handler per view, and so one PageReloaded event.
    g_signal_handlers_disconnect_by_func(v.view, reinterpret_cast<gpointer>(on_reloaded), nullptr);
    g_signal_connect(v.view, "load-changed", G_CALLBACK(on_reloaded), nullptr);
  }
  // Each window loads its own page again, whatever address the crashed view
  // reports now. The first view starts the new web process; the others
  // follow once it has loaded, so they can share it again.
  webkit_web_view_load_uri(views[0].view, views[0].url.c_str());
  // With a single view this list is empty.
  load_after(views[0].view, {views.begin() + 1, views.end()});
  return G_SOURCE_REMOVE;
}

// One crash of the shared web process blanks every window: reload them all.
void on_web_process_terminated(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer) {
  if (recovering) return;
  recovering = true;
  // Run from the main loop, so the loads start after the signal's emission has returned rather
  // than inside it.
  g_idle_add(reload_all, nullptr);
}

// textAnswers: the bridge answers {answer: "text"} messages with JSON text.
std::string internals_script(std::string_view label) {
  // The label is written as a JSON string, so quotes and backslashes in it cannot end the literal
  // early: a"b becomes "a\"b". An internals object that already exists is extended, not replaced.
  return "(function(){var i=window.__CORVANE_INTERNALS__||{};i.label=" +
         nlohmann::ordered_json(std::string(label)).dump() +
         ";i.textAnswers=true;window.__CORVANE_INTERNALS__=i;})();";
}

void add_script(WebKitUserContentManager* m, const std::string& source) {
  // Injected at document start, before the page's own scripts run, and only in the top frame, so
  // embedded frames do not get it. The two null lists leave it unrestricted by address.
  WebKitUserScript* s =
      webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(m, s);
  webkit_user_script_unref(s);
}

}  // namespace

std::string page_url(std::string_view route) {
  std::string r(route);
  if (r == "index.html" || r.empty()) r = "/";
  if (r.front() != '/') r = "/" + r;
  return kOrigin + r;
}

bool is_own_page(std::string_view uri) {
  std::string_view o = kOrigin;
  return uri.starts_with(o) && (uri.size() == o.size() || uri[o.size()] == '/' ||
                                uri[o.size()] == '?' || uri[o.size()] == '#');
}

WebKitMemoryPressureSettings* new_memory_pressure_settings() {
  WebKitMemoryPressureSettings* s = webkit_memory_pressure_settings_new();
  webkit_memory_pressure_settings_set_poll_interval(s, kMemoryPollSeconds);
  webkit_memory_pressure_settings_set_memory_limit(s, kMemoryLimitMb);
  return s;
}

WebKitWebContext* create_web_context(const AssetSource& assets,
                                     const std::optional<std::string>& policy,
                                     std::string_view identifier, bool automation) {
  // Only the address is kept, so `assets` must outlive every request; the policy is copied.
  served_assets = &assets;
  served_policy = policy;
  disable_engine_memory_monitor();
  WebKitMemoryPressureSettings* memory = new_memory_pressure_settings();
  // The memory settings can be given only while the context is being constructed, hence
  // g_object_new with a property rather than a setter.
  auto* ctx = WEBKIT_WEB_CONTEXT(
      g_object_new(WEBKIT_TYPE_WEB_CONTEXT, "memory-pressure-settings", memory, nullptr));
  webkit_memory_pressure_settings_free(memory);
  webkit_web_context_set_cache_model(ctx, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
  WebKitSecurityManager* sec = webkit_web_context_get_security_manager(ctx);
  // Secure lets pages of this scheme use features browsers keep for secure origins; CORS-enabled
  // lets scripts make cross-origin requests to it under the usual checks.
  webkit_security_manager_register_uri_scheme_as_secure(sec, kScheme);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(sec, kScheme);
  webkit_web_context_register_uri_scheme(ctx, kScheme, serve_request, nullptr, nullptr);
  webkit_web_context_set_automation_allowed(ctx, automation);
  load_web_process_extension(ctx, identifier);
  return ctx;
}

WebKitUserContentManager* create_content_manager(std::string_view label,
                                                 const std::vector<std::string>& page_scripts) {
  // Scripts run in the order they are added: the internals object with the label first, then the
  // bridge, then the plugins' scripts, which can count on both. Empty scripts are skipped.
  WebKitUserContentManager* m = webkit_user_content_manager_new();
  add_script(m, internals_script(label));
  add_script(m, bridge_frame_script());
  for (auto& s : page_scripts)
    if (!s.empty()) add_script(m, s);
  connect_bridge(m, label);
  return m;
}

WebKitWebView* create_web_view(WebKitWebContext* context, WebKitUserContentManager* content,
                               WebKitWebView* related, bool automation, std::string page) {
  // One settings object for every view, complete before the first view
  // exists: the web process starts with it.
  static WebKitSettings* settings = [] {
    // Runs on the first call only; every later view receives the same object, so a change to it
    // reaches all of them.
    WebKitSettings* s = webkit_settings_new();
    webkit_settings_set_enable_javascript(s, TRUE);
    webkit_settings_set_javascript_can_open_windows_automatically(s, FALSE);
    webkit_settings_set_enable_back_forward_navigation_gestures(s, FALSE);
    webkit_settings_set_enable_page_cache(s, FALSE);  // pages never navigate away
    follow_paint_mode(s);
    return s;
  }();
  WebKitWebView* view;
  // `context` and `automation` are used only for a view without a relation; a related view is
  // given neither here.
  if (related) {
    // Shares the related view's web process; the content manager is not inherited.
    view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "related-view", related,
                                        "user-content-manager", content, "settings", settings,
                                        nullptr));
  } else {
    view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context,
                                        "user-content-manager", content, "settings", settings,
                                        "is-controlled-by-automation", automation, nullptr));
  }
  g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), nullptr);
  g_signal_connect(view, "create", G_CALLBACK(on_create), nullptr);
  g_signal_connect(view, "context-menu", G_CALLBACK(on_context_menu), nullptr);
  g_signal_connect(view, "web-process-terminated", G_CALLBACK(on_web_process_terminated), nullptr);
  // The order of this list matters: reload_all takes the first entry as the view that starts the
  // new web process.
  all_views().push_back({view, std::move(page)});
  return view;
}

}  // namespace corvane::platform::gtk
