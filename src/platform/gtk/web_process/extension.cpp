// The web process extension: collects the script engine's garbage when the
// program asks, after one of its windows hid. Left alone, the engine keeps a
// hidden page's dropped elements (and all they hold) until it next needs
// memory, which an idle page may not for hours.
#include <JavaScriptCore/JSBase.h>
#include <dlfcn.h>
#include <malloc.h>
#include <webkit2/webkit-web-extension.h>

#include "platform/gtk/web_process/messages.h"

namespace {

using Collect = void (*)(JSContextRef);

// The engine's synchronous full collection, which JavaScriptCore exports but
// declares only in its private headers: the public JSGarbageCollect merely
// moves the next collection's timer forward, and a page that hardly
// allocates does not get to it. Where a build lacks the symbol, that is the
// fallback.
Collect full_collection() {
  static Collect collect = [] {
    void* symbol = dlsym(RTLD_DEFAULT, "JSSynchronousGarbageCollectForDebugging");
    return symbol ? reinterpret_cast<Collect>(symbol) : &JSGarbageCollect;
  }();
  return collect;
}

gboolean on_message(WebKitWebPage* page, WebKitUserMessage* message, gpointer) {
  if (g_strcmp0(webkit_user_message_get_name(message),
                corvane::platform::gtk::kCollectGarbageMessage) != 0)
    return FALSE;
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  JSGlobalContextRef context =
      webkit_frame_get_javascript_global_context(webkit_web_page_get_main_frame(page));
  G_GNUC_END_IGNORE_DEPRECATIONS
  // Every page of the process shares one engine: this collects them all.
  if (context) full_collection()(context);
  // The freed pieces of the C heap go back to the system too, as the
  // engine does itself when memory runs short.
  malloc_trim(0);
  return TRUE;
}

void on_page_created(WebKitWebExtension*, WebKitWebPage* page, gpointer) {
  g_signal_connect(page, "user-message-received", G_CALLBACK(on_message), nullptr);
}

}  // namespace

extern "C" G_MODULE_EXPORT void webkit_web_extension_initialize(WebKitWebExtension* extension) {
  g_signal_connect(extension, "page-created", G_CALLBACK(on_page_created), nullptr);
}
