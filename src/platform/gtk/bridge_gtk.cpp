#include "platform/gtk/bridge_gtk.h"

#include <string>

#include "base/json_text.h"
#include "platform/framework/page_message.h"
#include "platform/gtk/heap_trim_soon.h"
#include "platform/gtk/main_thread.h"
#include "platform/gtk/webview_gtk.h"
#include "platform/gtk/window_gtk.h"
#include "platform/window.h"

namespace corvane::platform::gtk {
namespace {

std::function<void(CommandCall)>& router() {
  static auto* r = new std::function<void(CommandCall)>;
  return *r;
}

// Keeps the reply and its JS context until the answer, which may come from
// any thread. The answer is turned into text on the answering thread (an
// async command's worker), so the UI thread only hands the text on. A page
// that asks for text answers gets the JSON text as one string and parses it
// itself: building the value here and copying it into the page would cost
// the UI thread a walk over every element (tens of ms for a clip list).
Responder::Sink reply_sink(WebKitScriptMessageReply* reply, JSCContext* js, bool as_text) {
  webkit_script_message_reply_ref(reply);
  g_object_ref(js);
  return [reply, js, as_text](bool ok, nlohmann::ordered_json value) {
    std::string text;
    if (ok)
      text = json_text(value);
    else
      text = value.is_string() ? value.get<std::string>() : value.dump();
    value = nullptr;  // freed here too, not on the UI thread
    post_to_main([reply, js, ok, as_text, text = std::move(text)] {
      if (ok) {
        // JSON text holds no raw NUL, so it passes as a C string.
        JSCValue* v = as_text ? jsc_value_new_string(js, text.c_str())
                              : jsc_value_new_from_json(js, text.c_str());
        if (!v) v = jsc_value_new_null(js);
        webkit_script_message_reply_return_value(reply, v);
        g_object_unref(v);
      } else {
        webkit_script_message_reply_return_error_message(reply, text.c_str());
      }
      webkit_script_message_reply_unref(reply);
      g_object_unref(js);
      trim_heap_after_answer(text.size());
    });
  };
}

// A secret of this process that only the script injected into each view's
// top frame knows: it stamps every message sent through that frame's
// handler. Every frame gets a handler of its own, so a message without the
// stamp came from a nested frame.
const std::string& frame_token() {
  static const std::string token = [] {
    gchar* uuid = g_uuid_string_random();
    gchar* more = g_uuid_string_random();
    std::string t = std::string(uuid) + more;
    g_free(uuid);
    g_free(more);
    return t;
  }();
  return token;
}

constexpr char kTokenKey[] = "__corvaneFrame";

// Only our own pages reach the bridge, and only from their top frame.
bool from_own_page(const std::string& label) {
  auto w = std::dynamic_pointer_cast<GtkWebWindow>(window(label));
  if (!w || !w->alive()) return false;
  const char* uri = webkit_web_view_get_uri(w->view());
  return uri && is_own_page(uri);
}

gboolean on_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                    gpointer data) {
  const std::string& label = *static_cast<std::string*>(data);
  char* text = jsc_value_to_json(value, 0);
  PageMessage message = read_page_message(text ? text : "null");
  g_free(text);
  nlohmann::ordered_json& msg = message.value;
  const bool as_text = msg.is_object() && msg.value("answer", nlohmann::ordered_json()) == "text";
  Responder responder(reply_sink(reply, jsc_value_get_context(value), as_text));
  const bool top_frame = msg.is_object() && msg.contains(kTokenKey) && msg[kTokenKey].is_string() &&
                         msg[kTokenKey] == frame_token();
  if (!top_frame || !from_own_page(label)) {
    responder.reject("calls are accepted only from the application's own pages");
    return TRUE;
  }
  msg.erase(kTokenKey);
  if (!msg.is_object() || !msg.contains("cmd") || !msg["cmd"].is_string()) {
    responder.reject("invalid message: expected {cmd, args}");
    return TRUE;
  }
  if (message.unpaired_surrogate_at) {
    responder.reject(unpaired_surrogate_error(message, msg["cmd"].get<std::string>()));
    return TRUE;
  }
  nlohmann::ordered_json args = msg.value("args", nlohmann::ordered_json::object());
  if (args.is_null()) args = nlohmann::ordered_json::object();
  CommandCall call{label, msg["cmd"].get<std::string>(), std::move(args), responder};
  if (router())
    router()(std::move(call));
  else
    call.responder.reject("Command " + call.name + " not found");
  return TRUE;
}

void free_label(gpointer data, GClosure*) { delete static_cast<std::string*>(data); }

}  // namespace

void set_bridge_router(std::function<void(CommandCall)> r) { router() = std::move(r); }

std::string bridge_frame_script() {
  // Bound at document start, before any page script could replace the
  // prototype's method.
  return "(function(){var h=window.webkit&&window.webkit.messageHandlers&&"
         "window.webkit.messageHandlers.corvane;if(!h)return;"
         "var post=h.postMessage.bind(h),key=" +
         nlohmann::ordered_json(kTokenKey).dump() +
         ",token=" + nlohmann::ordered_json(frame_token()).dump() +
         ";Object.defineProperty(h,'postMessage',{writable:true,value:function(m){"
         "var o={};if(m&&typeof m==='object')for(var k in m)o[k]=m[k];o[key]=token;"
         "return post(o);}});"
         // Held from the page's global object, so the handler's script
         // object and its stamped method outlive every garbage collection.
         "Object.defineProperty(window,'__corvaneBridge',{value:h});})();";
}

void connect_bridge(WebKitUserContentManager* content, std::string_view label) {
  g_signal_connect_data(content, "script-message-with-reply-received::corvane",
                        G_CALLBACK(on_message), new std::string(label), free_label,
                        GConnectFlags(0));
  webkit_user_content_manager_register_script_message_handler_with_reply(content, "corvane",
                                                                         nullptr);
}

}  // namespace corvane::platform::gtk
