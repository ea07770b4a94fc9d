#include "platform/gtk/app_gtk.h"

#include <gtk/gtk.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

#include "base/log.h"
#include "base/malloc_arenas.h"
#include "platform/app.h"
#include "platform/framework/fatal.h"
#include "platform/framework/framework_commands.h"
#include "platform/framework/restart.h"
#include "platform/framework/runtime.h"
#include "platform/gtk/automation_gtk.h"
#include "platform/gtk/bridge_gtk.h"
#include "platform/gtk/clipboard_gtk.h"
#include "platform/gtk/deferred_pages.h"
#include "platform/gtk/fatal_dialog.h"
#include "platform/gtk/folders_glib.h"
#include "platform/gtk/hotkeys_x11.h"
#include "platform/gtk/keys_xtest.h"
#include "platform/gtk/main_thread.h"
#include "platform/gtk/monitors_gdk.h"
#include "platform/gtk/page_garbage_soon.h"
#include "platform/gtk/reveal_gio.h"
#include "platform/gtk/startup_trace.h"
#include "platform/gtk/toolkit_loader.h"
#include "platform/gtk/tray_gtk.h"
#include "platform/gtk/tray_icon_image.h"
#include "platform/gtk/webview_gtk.h"
#include "platform/gtk/window_gtk.h"

namespace corvane::platform::gtk {
namespace {

int saved_argc = 0;
char** saved_argv = nullptr;

std::string event_script(std::string_view event, const nlohmann::ordered_json& payload) {
  auto dump = [](const nlohmann::ordered_json& j) {
    return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
  };
  return "(function(){var i=window.__CORVANE_INTERNALS__;if(i&&typeof i.dispatch==='function')"
         "i.dispatch(" +
         dump(std::string(event)) + "," + dump(payload) + ");})();";
}

struct GtkApp final : App {
  std::string app_version;
  int exit_code = 0;
  bool exit_requested = false;

  void emit(std::string_view event, const nlohmann::ordered_json& payload) override {
    std::string script = event_script(event, payload);
    // A window closed meanwhile has no page left to hear it.
    post_to_main([script] {
      for (auto& w : windows()) (void)w->eval(script);
    });
  }

  void collect_page_garbage_soon() override {
    post_to_main([] {
      // Every page shares one web process: any view reaches it.
      for (auto& w : windows()) {
        auto web = std::dynamic_pointer_cast<GtkWebWindow>(w);
        if (web && web->view()) return collect_garbage_soon(web->view());
      }
    });
  }

  void emit_to(std::string_view label, std::string_view event,
               const nlohmann::ordered_json& payload) override {
    std::string script = event_script(event, payload);
    std::string target(label);
    post_to_main([script, target] {
      if (auto w = window(target)) (void)w->eval(script);  // closed: nobody to hear it
    });
  }

  void post_to_ui(std::function<void()> fn) override { post_to_main(std::move(fn)); }
  void spawn(std::function<void()> fn) override { spawn_task(std::move(fn)); }
  void spawn_after(std::chrono::milliseconds delay, std::function<void()> fn) override {
    spawn_task_after(delay, std::move(fn));
  }
  std::string version() override { return app_version; }

  void exit(int code) override {
    post_to_main([this, code] {
      exit_code = code;
      exit_requested = true;
      if (gtk_main_level() > 0) gtk_main_quit();  // else the loop is not entered
    });
  }

  void restart() override {
    post_to_main([] {
      const std::string why = restart_process(saved_argv);
      log_line("restart failed: " + why);
      std::fflush(nullptr);
      _exit(1);
    });
  }

  Status open_url(std::string_view url) override {
    std::string u(url);
    GError* err = nullptr;
    if (g_app_info_launch_default_for_uri(u.c_str(), nullptr, &err)) return ok_status();
    Status s = Status::fail(err ? err->message : "cannot open " + u);
    if (err) g_error_free(err);
    return s;
  }
};

}  // namespace

void set_process_args(int argc, char** argv) {
  limit_malloc_arenas();
  startup_mark("process entry");
  saved_argc = argc;
  saved_argv = argv;
  install_fatal_dialog();
}

Status run_app(AppBuilder builder, AppContext context) {
  startup_mark("application context built");
  int argc = saved_argc;
  char** argv = saved_argv;
  // A later start hands over before it needs a display of its own.
  install_folders();
  if (builder.before_windows) builder.before_windows();
  // This thread is the UI thread from now on, also before the loop runs, so
  // work for it started during set-up is done here rather than queued, and
  // what other threads post waits for it.
  g_main_context_acquire(nullptr);

  // Owned by the process from here on; windows and the bridge refer to it.
  auto* ctx = new AppContext(std::move(context));
  auto* app = new GtkApp;
  app->app_version = ctx->package_info.version.to_string();
  set_app(app);

  // The clipboard is read over a display connection of its own, so capture
  // can start before the toolkit and the pages, which take far longer.
  install_clipboard();
  if (builder.early_start) {
    builder.early_start();
    startup_mark("capture started");
  }
  if (Status loaded = load_toolkit(); !loaded) return loaded;
  startup_mark("toolkit loaded");

  // The windows' class is the product's whatever the executable is called,
  // so the desktop entry's StartupWMClass finds them.
  gdk_set_program_class(ctx->config.product_name.c_str());
  if (!gtk_init_check(argc ? &argc : nullptr, argv ? &argv : nullptr))
    return Status::fail("cannot open the display");
  startup_mark("gtk initialised");
  // Every window of the program, its dialogs included, shows the application icon.
  GdkPixbuf* icon = icon_pixbuf(ctx->default_window_icon);
  gtk_window_set_default_icon(icon);
  g_object_unref(icon);

  install_hotkeys();
  install_synthetic_keys();
  install_monitors();
  install_reveal();
  install_tray();

  for (auto& h : builder.window_event_handlers) add_window_event_handler(std::move(h));
  set_command_handler(std::move(builder.command_handler));
  FrameworkInfo info{ctx->config.product_name, app->app_version, ctx->config.identifier};
  // Calls that arrive while the set-up step runs (it may iterate the loop)
  // wait for it: every command finds the set-up done.
  static bool set_up = false;
  static std::vector<CommandCall> early_calls;
  set_bridge_router([ctx, info](CommandCall call) {
    if (!set_up)
      early_calls.push_back(std::move(call));
    else
      route_command(std::move(call), ctx->permissions, info);
  });

  std::vector<std::string> page_scripts;
  for (auto& p : builder.plugins) page_scripts.push_back(p.page_script);

  bool automation = automation_requested(saved_argc, saved_argv);
  WebKitWebContext* web =
      create_web_context(ctx->assets, ctx->config.csp, ctx->config.identifier, automation);
  trace_web_context(web);
  startup_mark("web context created");
  WebKitWebView* first = nullptr;
  std::vector<std::pair<const WindowDefinition*, std::shared_ptr<GtkWebWindow>>> created;
  WebKitWebView* leader = nullptr;  // the first shown window loads at once
  std::vector<PendingPage> hidden_pages;
  for (auto& def : ctx->config.windows) {
    if (!def.create) continue;
    WebKitUserContentManager* content = create_content_manager(def.label, page_scripts);
    WebKitWebView* view = create_web_view(web, content, first, automation, page_url(def.route));
    trace_page_loads(view, def.label);
    g_object_unref(content);
    if (!first) first = view;
    auto w = create_window(def, view);
    if (def.visible && !leader) {
      leader = view;
      trace_first_load(view);
      webkit_web_view_load_uri(view, page_url(def.route).c_str());
    } else {
      hidden_pages.push_back({view, page_url(def.route)});
    }
    created.emplace_back(&def, w);
  }
  startup_mark("views created");
  if (leader)
    load_after(leader, std::move(hidden_pages));
  else
    for (auto& p : hidden_pages) webkit_web_view_load_uri(p.view, p.url.c_str());
  if (automation && first) enable_automation(web, first, ctx->package_info);
  for (auto& [def, w] : created) {
    if (!def->visible) continue;
    // On the UI thread these fail only for a window already closed.
    (void)w->show();
    if (def->focus) (void)w->set_focus();
  }

  startup_mark("windows shown");
  if (builder.setup) {
    Status s = builder.setup();
    if (!s) stop_start_up("Failed to setup app: " + s.error, 101);
  }
  set_up = true;
  startup_mark("set-up done");
  for (auto& call : early_calls) route_command(std::move(call), ctx->permissions, info);
  early_calls.clear();
  if (!app->exit_requested) gtk_main();
  std::fflush(nullptr);
  _exit(app->exit_code);
}

}  // namespace corvane::platform::gtk
