#pragma once
// What the application is built from: product identity, window definitions,
// the pages to serve, the per-window grants of the framework's own commands
// and the plugin settings. Built once before the event loop, never changed.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/result.h"
#include "platform/clipboard.h"

namespace corvane::platform {

struct SemVer {
  std::uint64_t major = 0;
  std::uint64_t minor = 0;
  std::uint64_t patch = 0;
  std::string pre;    // after "-", empty when none
  std::string build;  // after "+", empty when none

  std::string to_string() const;
  friend bool operator==(const SemVer&, const SemVer&) = default;
};

// "MAJOR.MINOR.PATCH" with optional "-pre" and "+build"; numbers without
// leading zeros.
Result<SemVer> parse_semver(std::string_view text);

struct WindowDefinition {
  std::string label;
  std::string route;  // path inside the pages; "index.html" means the root
  std::string title;
  double width = 800;
  double height = 600;
  std::optional<double> x, y;
  std::optional<double> min_width, min_height, max_width, max_height;
  bool create = true;
  bool center = false;
  bool resizable = true;
  bool visible = true;
  bool focus = true;
  bool always_on_top = false;
  bool skip_taskbar = false;
  bool decorations = false;
  bool transparent = true;
  bool shadow = false;
  bool maximizable = true;
  bool minimizable = true;
  bool closable = true;
  bool fullscreen = false;
  bool maximized = false;
  bool focusable = true;
  bool drag_drop = false;  // file drops from other applications
};

struct ServedFile {
  std::string body;
  std::string content_type;
};

// The embedded pages, as the framework serves them.
struct AssetSource {
  std::function<std::optional<ServedFile>(std::string_view path)> serve;
  std::vector<std::string> script_hashes;
};

// The framework's own commands ("plugin:<facility>|<operation>") each window
// may call; a command without a grant is refused everywhere.
struct CommandGrant {
  std::string command;
  std::vector<std::string> windows;
};

struct Permissions {
  std::vector<CommandGrant> grants;
  // The windows a page may name in a command's `label` besides its own:
  // `windows` here are the targets, for callers that hold the command.
  std::vector<CommandGrant> other_windows;
  std::vector<std::string> opener_allow;  // URL patterns; "*" matches any rest

  bool allows(std::string_view command, std::string_view window) const;
  // A call from `caller` to `command` aimed at the window `target`.
  bool allows_on(std::string_view command, std::string_view caller, std::string_view target) const;
  bool opener_allows(std::string_view url) const;
};

struct UpdaterSettings {
  std::vector<std::string> endpoints;
  std::string pubkey;
  std::string windows_install_mode;

  nlohmann::ordered_json to_json() const;
};

struct AppConfiguration {
  std::string product_name;
  std::string version;
  std::string identifier;
  std::vector<WindowDefinition> windows;
  std::string dev_url;
  std::string frontend_dist;
  std::vector<std::string> bundle_icons;
  std::optional<std::string> csp;
  nlohmann::ordered_json plugins = nlohmann::ordered_json::object();  // settings by plugin name
};

struct PackageInfo {
  std::string name;
  SemVer version;
  std::string authors;
  std::string description;
  std::string package_name;
};

struct AppContext {
  AppConfiguration config;
  AssetSource assets;
  RgbaImage default_window_icon;
  PackageInfo package_info;
  Permissions permissions;
};

}  // namespace corvane::platform
