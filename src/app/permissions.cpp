/*
 * Builds the table of framework commands that each window's page may call. The lists hold bare
 * command names, grouped by who may use them, and `grant` turns them into table rows.
 * `build_permissions` alone pairs lists with window labels, so a command's reach depends on the
 * list it stands in and the labels given there. Rows go into two separate tables: `grants`, and
 * `other_windows` for calls aimed at a window other than the caller's own.
 */
#include "app/permissions.h"

#include <initializer_list>
#include <string>

namespace corvane::app {
namespace {

// Entries are written "plugin|command", without the "plugin:" prefix that `grant` puts in front.
// This list goes to all four windows, so a command the popup must not have belongs in one of the
// narrower lists below.
const std::initializer_list<const char*> every_window_commands = {
    "app|bundle_type",
    "app|identifier",
    "app|name",
    "app|register_listener",
    "app|remove_listener",
    "app|supports_multiple_windows",
    "app|version",
    "app|framework_version",
    "event|emit",
    "event|emit_to",
    "event|listen",
    "event|unlisten",
    "image|from_bytes",
    "image|from_path",
    "image|new",
    "image|rgba",
    "image|size",
    "menu|append",
    "menu|create_default",
    "menu|get",
    "menu|insert",
    "menu|is_checked",
    "menu|is_enabled",
    "menu|items",
    "menu|new",
    "menu|popup",
    "menu|prepend",
    "menu|remove",
    "menu|remove_at",
    "menu|set_accelerator",
    "menu|set_as_app_menu",
    "menu|set_as_help_menu_for_nsapp",
    "menu|set_as_window_menu",
    "menu|set_as_windows_menu_for_nsapp",
    "menu|set_checked",
    "menu|set_enabled",
    "menu|set_icon",
    "menu|set_text",
    "menu|text",
    "opener|open_url",
    "opener|reveal_item_in_dir",
    "path|basename",
    "path|dirname",
    "path|extname",
    "path|is_absolute",
    "path|join",
    "path|normalize",
    "path|resolve",
    "path|resolve_directory",
    "resources|close",
    "tray|get_by_id",
    "tray|new",
    "tray|remove_by_id",
    "tray|set_icon",
    "tray|set_icon_as_template",
    "tray|set_icon_with_as_template",
    "tray|set_menu",
    "tray|set_show_menu_on_left_click",
    "tray|set_temp_dir_path",
    "tray|set_title",
    "tray|set_tooltip",
    "tray|set_visible",
    "webview|get_all_webviews",
    "webview|internal_toggle_devtools",
    "webview|webview_position",
    "webview|webview_size",
    "window|activity_name",
    "window|available_monitors",
    "window|current_monitor",
    "window|cursor_position",
    "window|get_all_windows",
    "window|inner_position",
    "window|inner_size",
    "window|is_always_on_top",
    "window|is_closable",
    "window|is_decorated",
    "window|is_enabled",
    "window|is_focused",
    "window|is_fullscreen",
    "window|is_maximizable",
    "window|is_maximized",
    "window|is_minimizable",
    "window|is_minimized",
    "window|is_resizable",
    "window|is_visible",
    "window|monitor_from_point",
    "window|outer_position",
    "window|outer_size",
    "window|primary_monitor",
    "window|scale_factor",
    "window|scene_identifier",
    "window|theme",
    "window|title",
    "window|hide",
    "window|show",
    "window|set_focus",
    "window|start_dragging",
    "window|internal_toggle_maximize",
};

// Everything that ends the process, updates it, or changes a window's
// state beyond showing and hiding it: not for the popup.
const std::initializer_list<const char*> main_settings_control_commands = {
    "process|exit",
    "process|restart",
    "updater|check",
    "updater|download",
    "updater|download_and_install",
    "updater|install",
    "webview|create_webview_window",
    "window|close",
    "window|maximize",
    "window|unmaximize",
    "window|minimize",
};

// Moving, resizing and pinning a window on top go to the control window alone. The matching reads,
// such as `window|is_always_on_top`, are in the list for every window.
const std::initializer_list<const char*> control_commands = {
    "window|set_always_on_top", "window|set_position", "window|set_size"};

// Only the popup's page gets this switch. `setup_app` turns it on for the popup from native code
// at start, so the page needs the grant to change it afterwards.
const std::initializer_list<const char*> popup_commands = {"window|set_ignore_cursor_events"};

// What a page may ask of a window other than its own: bring the dashboard or
// the settings window up, and read any window's state. Nothing that hides,
// moves or resizes another window.
const std::initializer_list<const char*> raise_other_window_commands = {"window|show",
                                                                        "window|set_focus"};

// Each name here also stands in `every_window_commands`; a row there does not put the command into
// `other_windows`, so it has to be listed again. `window|theme` and `window|is_fullscreen`, for
// example, are in the first list but not in this one.
const std::initializer_list<const char*> query_other_window_commands = {
    "webview|webview_position",  "webview|webview_size",  "window|available_monitors",
    "window|current_monitor",    "window|inner_position", "window|inner_size",
    "window|is_always_on_top",   "window|is_focused",     "window|is_maximized",
    "window|is_minimized",       "window|is_resizable",   "window|is_visible",
    "window|monitor_from_point", "window|outer_position", "window|outer_size",
    "window|primary_monitor",    "window|scale_factor",   "window|title",
};

// Appends one row per command and leaves the rows already in the table as they are. It does not
// look for duplicates: a name granted by two lists gets two rows.
void grant(std::vector<platform::CommandGrant>& table, std::initializer_list<const char*> commands,
           const std::vector<std::string>& windows) {
  // The prefix must be a std::string, because two plain C strings cannot be joined with `+`.
  // "window|show" becomes "plugin:window|show".
  for (const char* c : commands) table.push_back({std::string("plugin:") + c, windows});
}

}  // namespace

platform::Permissions build_permissions() {
  // Grants add up over the calls below: control gets the first three lists, main and settings the
  // first two, and the popup the first and its own.
  platform::Permissions p;
  grant(p.grants, every_window_commands, {"main", "popup", "settings", "control"});
  grant(p.grants, main_settings_control_commands, {"main", "settings", "control"});
  grant(p.grants, control_commands, {"control"});
  grant(p.grants, popup_commands, {"popup"});
  // The popup and the control window may read another window's state but get no row here for
  // raising one.
  grant(p.other_windows, raise_other_window_commands, {"main", "settings"});
  grant(p.other_windows, query_other_window_commands, {"main", "popup", "settings", "control"});
  // A grant for `opener|open_url` says who may call it; these patterns say which addresses it may
  // be given: mail, telephone and web. Other schemes, such as `file:`, match none of them.
  p.opener_allow = {"mailto:*", "tel:*", "http://*", "https://*"};
  return p;
}

}  // namespace corvane::app
