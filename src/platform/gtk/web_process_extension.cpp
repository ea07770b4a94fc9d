#include "platform/gtk/web_process_extension.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "platform/updater/install_linux.h"

// The module's bytes, placed in the executable by the assembler (the build
// names the file and rebuilds this when it changes).
asm(".section .rodata\n"
    ".balign 16\n"
    ".hidden corvane_web_process_module_begin\n"
    "corvane_web_process_module_begin:\n"
    ".incbin \"" CORVANE_WEB_PROCESS_MODULE
    "\"\n"
    ".hidden corvane_web_process_module_end\n"
    "corvane_web_process_module_end:\n"
    ".previous\n");
extern "C" const char corvane_web_process_module_begin[];
extern "C" const char corvane_web_process_module_end[];

namespace corvane::platform::gtk {
namespace {

constexpr const char* kModuleName = "libcorvane-web-process.so";

bool same_file(const std::filesystem::path& file, std::string_view bytes) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  std::string have((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return have == bytes;
}

// A folder of ours: made private here, or already there as a folder (not a
// link) owned by this user.
bool own_folder(const std::filesystem::path& dir) {
  std::error_code ec;
  std::filesystem::create_directories(dir.parent_path(), ec);
  if (::mkdir(dir.c_str(), 0700) == 0) return true;
  struct stat st {};
  return ::lstat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid();
}

}  // namespace

std::string_view web_process_extension_module() {
  return {corvane_web_process_module_begin,
          std::size_t(corvane_web_process_module_end - corvane_web_process_module_begin)};
}

std::optional<std::filesystem::path> write_web_process_extension(const std::filesystem::path& root,
                                                                 std::string_view module) {
  // Named for the bytes: programs of other versions running beside this one
  // keep their own copy.
  char name[32];
  std::snprintf(name, sizeof name, "web-process-%016zx", std::hash<std::string_view>{}(module));
  std::filesystem::path dir = root / name;
  if (!own_folder(dir)) return std::nullopt;
  std::filesystem::path file = dir / kModuleName;
  // Written whole beside the old copy and renamed over it, so a web process
  // loading the module meanwhile reads a whole one.
  if (same_file(file, module) || updater::replace_executable(file, module)) return dir;
  return std::nullopt;
}

void load_web_process_extension(WebKitWebContext* context, std::string_view identifier) {
  std::filesystem::path root = std::filesystem::path(g_get_user_cache_dir()) / identifier;
  // Without it the pages work the same; only their garbage waits longer.
  if (auto dir = write_web_process_extension(root, web_process_extension_module()))
    webkit_web_context_set_web_extensions_directory(context, dir->c_str());
}

}  // namespace corvane::platform::gtk
