#pragma once
// One real web view in a shown window, with pages served from memory the
// way the program serves its own. The page reports back through its title.

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include "platform/gtk/webview_gtk.h"
#include "platform/gtk/window_gtk.h"
#include "x_session.h"

namespace corvane::testing {

struct PageView {
  std::map<std::string, platform::ServedFile> files;  // by path; "/" is "/index.html"
  platform::AssetSource assets;
  WebKitWebContext* context = nullptr;
  WebKitWebView* view = nullptr;
  std::shared_ptr<platform::gtk::GtkWebWindow> window;
  platform::WindowDefinition def = [] {
    platform::WindowDefinition d;
    d.label = "main";
    d.title = "page";
    return d;
  }();

  // Loads "/" in the window `def` describes, served with `policy` if any.
  void open(std::optional<std::string> policy) {
    assets.serve = [this](std::string_view path) -> std::optional<platform::ServedFile> {
      auto it = files.find(std::string(path == "/" ? "/index.html" : path));
      if (it == files.end()) return std::nullopt;
      return it->second;
    };
    context = platform::gtk::create_web_context(assets, policy, "com.corvane.test", false);
    WebKitUserContentManager* content = platform::gtk::create_content_manager("main", {});
    const std::string page = platform::gtk::page_url("/");
    view = platform::gtk::create_web_view(context, content, nullptr, false, page);
    g_object_unref(content);
    window = platform::gtk::create_window(def, view);
    EXPECT_TRUE(window->show());
    webkit_web_view_load_uri(view, page.c_str());
  }

  std::string title() const {
    const char* t = webkit_web_view_get_title(view);
    return t ? t : "";
  }
  // The text after "done " once the page has set a title starting with it.
  std::string wait_done(std::chrono::milliseconds timeout = 60s) const {
    if (!pump_until([&] { return title().starts_with("done "); }, timeout)) return {};
    return title().substr(5);
  }
};

}  // namespace corvane::testing
