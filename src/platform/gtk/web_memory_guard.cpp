/*
 * Walks /proc from this program down to its web processes, works out their private memory from
 * page counts and reloads pages in hidden windows once one process is past the limit. The delayed
 * form puts a one-second timer in front, so a burst of requests costs one walk.
 */
#include "platform/gtk/web_memory_guard.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "base/log.h"
#include "platform/gtk/window_gtk.h"
#include "platform/window.h"

namespace corvane::platform::gtk {
namespace {

// The web process's name as the kernel keeps it (15 characters).
constexpr std::string_view kWebProcessComm = "WebKitWebProces";

// Gives an empty string when the file cannot be read, so a process that exits during the walk
// simply matches nothing.
std::string first_line(const std::string& path) {
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  return line;
}

// The children of `pid`, from every thread's list (each lists what it started).
std::vector<pid_t> children(pid_t pid) {
  std::vector<pid_t> out;
  const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
  std::unique_ptr<GDir, decltype(&g_dir_close)> dir(g_dir_open(tasks.c_str(), 0, nullptr),
                                                    g_dir_close);
  if (!dir) return out;
  while (const char* tid = g_dir_read_name(dir.get())) {
    // The file holds process ids separated by spaces; an empty one ends the loop below at once.
    std::istringstream list(first_line(tasks + "/" + tid + "/children"));
    for (pid_t child; list >> child;) out.push_back(child);
  }
  return out;
}

}  // namespace

void disable_engine_memory_monitor() {
  g_setenv("WEBKIT_DISABLE_MEMORY_PRESSURE_MONITOR", "1", TRUE);
}

std::optional<std::uint64_t> private_resident_bytes(pid_t pid) {
  std::istringstream statm(first_line("/proc/" + std::to_string(pid) + "/statm"));
  std::uint64_t size = 0, resident = 0, shared = 0;
  // Refusing shared above resident keeps the unsigned subtraction from wrapping.
  if (!(statm >> size >> resident >> shared) || shared > resident) return std::nullopt;
  // The counts are in pages: 5000 resident less 2000 shared at 4096 bytes a page is 12,288,000
  // bytes.
  return (resident - shared) * static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE));
}

// Searches depth first with a stack. Processes with another name are still descended into, so a
// web process started through a helper is found.
std::vector<pid_t> descendants_named(pid_t pid, std::string_view comm) {
  std::vector<pid_t> out;
  std::vector<pid_t> todo = children(pid);
  while (!todo.empty()) {
    const pid_t next = todo.back();
    todo.pop_back();
    if (first_line("/proc/" + std::to_string(next) + "/comm") == comm) out.push_back(next);
    for (pid_t child : children(next)) todo.push_back(child);
  }
  return out;
}

void guard_web_memory() {
  bool past = false;
  for (pid_t web : descendants_named(getpid(), kWebProcessComm))
    if (auto bytes = private_resident_bytes(web); bytes && *bytes > kWebMemoryLimitBytes)
      past = true;
  if (!past) return;
  log_line("web process past its memory limit: hidden pages reload");
  for (auto& w : windows()) {
    auto web = std::dynamic_pointer_cast<GtkWebWindow>(w);
    // The window's own visibility decides, so pages the user can see keep their state.
    if (web && web->view() &&
        !gtk_widget_get_visible(gtk_widget_get_toplevel(GTK_WIDGET(web->view()))))
      webkit_web_view_reload(web->view());
  }
}

void guard_web_memory_soon() {
  static guint pending = 0;
  if (pending) return;
  pending = g_timeout_add_seconds(
      1,
      [](gpointer) -> gboolean {
        // Cleared before the check, so a request made during it starts a new timer.
        pending = 0;
        guard_web_memory();
        return G_SOURCE_REMOVE;
      },
      nullptr);
}

}  // namespace corvane::platform::gtk
