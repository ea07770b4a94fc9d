#pragma once
// Web views: one web context and one web process for every window, pages
// served from memory under the "corvane" scheme, navigation kept on that
// origin.

#include <webkit2/webkit2.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/framework/context.h"

namespace corvane::platform::gtk {

inline constexpr const char* kScheme = "corvane";
inline constexpr const char* kOrigin = "corvane://localhost";

// The page address of a window route ("index.html" is the root).
std::string page_url(std::string_view route);
// True for addresses of our own pages.
bool is_own_page(std::string_view uri);

// How often a web process measures its own memory to decide whether to free
// some: every five minutes rather than WebKit's 30 s. Each measurement reads
// the process's whole memory map, which was most of an idle minute's CPU.
inline constexpr double kMemoryPollSeconds = 300;
// The limit WebKit's thresholds are fractions of (a third of it starts
// freeing caches, half of it more). Our pages stay near 100-150 MB however
// much is copied, so this is only a net under a fault: WebKit's default
// limit let a web process grow to about 1.5 GB before it freed anything.
inline constexpr unsigned kMemoryLimitMb = 1024;
// Settings with that interval and limit and WebKit's thresholds (the process
// is never killed for its memory); the caller frees them. They hold only
// where the engine's memory monitor runs: web_memory_guard.h turns it off
// and holds the limit itself.
WebKitMemoryPressureSettings* new_memory_pressure_settings();

// The shared context, its web processes' memory watched as above and the
// program's web process extension loaded for `identifier`, with the scheme
// registered to serve `assets`; pages carry `policy` as their content
// security policy when there is one.
WebKitWebContext* create_web_context(const AssetSource& assets,
                                     const std::optional<std::string>& policy,
                                     std::string_view identifier, bool automation);

// A content manager for one window: its label for the page, the plugins'
// page scripts and the bridge's message handler.
WebKitUserContentManager* create_content_manager(std::string_view label,
                                                 const std::vector<std::string>& page_scripts);

// The first view owns the web process; later views pass it as `related`.
// `page` is the address of the view's own page, which it loads again after
// a crash of the web process.
WebKitWebView* create_web_view(WebKitWebContext* context, WebKitUserContentManager* content,
                               WebKitWebView* related, bool automation, std::string page);

}  // namespace corvane::platform::gtk
