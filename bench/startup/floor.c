/* The floor for the start-up benchmark: a bare WebKitGTK window of the
 * dashboard's size (900 x 620, undecorated, transparent) loading one static
 * page from a custom scheme registered the way the program registers its
 * own. It prints the same start-up marks as the program, so both runs read
 * alike:   corvane-startup <wall clock in ms since 1970> <what>            */
#include <gtk/gtk.h>
#include <stdio.h>
#include <string.h>
#include <time.h>
#include <webkit2/webkit2.h>

/* The 596 px box and its two 12 px margins add up to the window height of 620 px. */
static const char kPage[] =
    "<!doctype html><html lang=\"en\"><head><meta charset=\"utf-8\"><title>Floor</title>"
    "<style>html,body{margin:0;background:transparent;font:16px sans-serif}"
    "main{margin:12px;height:596px;border-radius:14px;background:#1f2937;color:#f9fafb;"
    "padding:24px;box-sizing:border-box}</style></head>"
    "<body><main><h1>Corvane</h1><p>A static page from the floor's own scheme.</p></main>"
    "</body></html>";

/* Wall-clock time lets marks be compared with those of other processes. stderr is unbuffered by
   default, so a mark gets out without a flush. */
static void mark(const char* what) {
  struct timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  fprintf(stderr, "corvane-startup %.3f %s\n", ts.tv_sec * 1e3 + ts.tv_nsec / 1e6, what);
}

/* Answers requests for the custom scheme with the same page whatever the path; the static flag
   limits the mark to the first one. */
static void serve(WebKitURISchemeRequest* request, gpointer data) {
  static gboolean first = TRUE;
  (void)data;
  if (first) mark("first page request");
  first = FALSE;
  /* The stream borrows kPage, which is static and so outlives it; hence no free function. The - 1
     leaves out the terminating null byte. */
  GInputStream* body = g_memory_input_stream_new_from_data(kPage, sizeof kPage - 1, NULL);
  webkit_uri_scheme_request_finish(request, body, sizeof kPage - 1, "text/html");
  g_object_unref(body);
}

static void on_spawn(WebKitWebContext* context, gpointer data) {
  (void)data;
  mark("web process spawn");
  /* Disconnects itself so that only the first spawn is marked. Handlers are matched by function
     and data, so NULL here must equal the data given when connecting. */
  g_signal_handlers_disconnect_by_func(context, (gpointer)on_spawn, NULL);
}

static void on_load(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
  (void)view;
  (void)data;
  if (event == WEBKIT_LOAD_STARTED) mark("page load started");
  if (event == WEBKIT_LOAD_COMMITTED) mark("page load committed");
  if (event == WEBKIT_LOAD_FINISHED) mark("page load finished");
}

int main(int argc, char** argv) {
  /* Taken before GTK starts, so its initialisation falls between this mark and the next. */
  mark("process entry");
  if (!gtk_init_check(&argc, &argv)) return 1;
  mark("gtk initialised");

  WebKitWebContext* context = webkit_web_context_new();
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, "floor");
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, "floor");
  /* The scheme and the spawn handler have to be in place before the view is created and loads its
     address. */
  webkit_web_context_register_uri_scheme(context, "floor", serve, NULL, NULL);
  g_signal_connect(context, "initialize-web-extensions", G_CALLBACK(on_spawn), NULL);
  mark("web context created");

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "Corvane Floor");
  gtk_window_set_default_size(GTK_WINDOW(window), 900, 620);
  gtk_window_set_decorated(GTK_WINDOW(window), FALSE);
  /* The visual must be chosen before the window is realised by showing it. Where the screen offers
     no RGBA visual, the default one stays. */
  GdkVisual* rgba = gdk_screen_get_rgba_visual(gtk_widget_get_screen(window));
  if (rgba) gtk_widget_set_visual(window, rgba);
  /* Keeps GTK from painting the theme background, and the clear colour below does the same for the
     view's own; either would hide the transparency. */
  gtk_widget_set_app_paintable(window, TRUE);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), NULL);

  WebKitWebView* view = WEBKIT_WEB_VIEW(webkit_web_view_new_with_context(context));
  GdkRGBA clear = {0, 0, 0, 0};
  webkit_web_view_set_background_color(view, &clear);
  g_signal_connect(view, "load-changed", G_CALLBACK(on_load), NULL);
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
  webkit_web_view_load_uri(view, "floor://localhost/");
  mark("views created");
  gtk_widget_show_all(window);
  mark("windows shown");
  gtk_main();
  return 0;
}
