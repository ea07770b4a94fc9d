/*
 * Accepts a package that is either a bare ELF file or a ZIP, told apart by their leading bytes. A
 * ZIP is unpacked into a temporary folder, and the first file there with a matching ELF header is
 * read into memory before the folder goes. Both paths end in replace_executable, which finishes a
 * complete file beside the target and renames it into place, so the target's name always leads to
 * a whole file, old or new.
 */
#include "platform/updater/install_linux.h"

#include <elf.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/framework/restart.h"
#include "platform/updater/unzip.h"

namespace corvane::platform::updater {
namespace {

#if defined(__x86_64__)
constexpr std::uint16_t kMachine = EM_X86_64;
#elif defined(__aarch64__)
constexpr std::uint16_t kMachine = EM_AARCH64;
#elif defined(__i386__)
constexpr std::uint16_t kMachine = EM_386;
#else
constexpr std::uint16_t kMachine = EM_NONE;
#endif

bool is_zip(std::string_view b) {
  return b.size() >= 4 && b[0] == 'P' && b[1] == 'K' &&
         ((b[2] == 3 && b[3] == 4) || (b[2] == 5 && b[3] == 6) || (b[2] == 7 && b[3] == 8));
}

Status os_error() { return Status::fail(std::strerror(errno)); }

Status write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return os_error();
    // A write may take only part of the bytes; the loop goes on with the rest.
    bytes.remove_prefix(n);
  }
  return ok_status();
}

// A private folder for unpacking, removed with everything in it.
struct TempDir {
  std::filesystem::path path;
  ~TempDir() {
    std::error_code ec;
    // The error_code form keeps the destructor from throwing; a folder that can't be removed is
    // left behind.
    if (!path.empty()) std::filesystem::remove_all(path, ec);
  }
};

Result<std::string> read_file(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!in.good() && !in.eof()) return fail(std::strerror(errno));
  return Result<std::string>::ok(std::move(data));
}

Result<std::string> executable_from_zip(std::string_view archive, std::uint64_t max_bytes) {
  using R = Result<std::string>;
  std::error_code ec;
  std::string tmpl = (std::filesystem::temp_directory_path(ec) / "corvane-update-XXXXXX").string();
  if (ec) return R::fail(ec.message());
  // mkdtemp writes the real name over the X's in tmpl, so the path is taken from it only
  // afterwards.
  if (!::mkdtemp(tmpl.data())) return R::fail(std::strerror(errno));  // mode 0700
  TempDir dir{tmpl};
  auto files = unzip_into(archive, dir.path, max_bytes);
  if (!files) return R::fail(files.error);
  for (const auto& f : *files) {
    // Just enough of the ELF header for the check: 16 identification bytes, then two each for type
    // and machine. Shorter files are passed over.
    char head[EI_NIDENT + 4] = {0};
    std::ifstream in(f, std::ios::binary);
    in.read(head, sizeof head);
    if (in.gcount() == sizeof head && is_native_executable(std::string_view(head, sizeof head)))
      return read_file(f);
  }
  return R::fail("binary for the current target not found in the archive");
}

}  // namespace

Result<std::filesystem::path> running_executable() { return installed_executable(); }

bool is_native_executable(std::string_view b) {
  if (b.size() < EI_NIDENT + 4 || std::memcmp(b.data(), ELFMAG, SELFMAG) != 0) return false;
  const auto cls = static_cast<unsigned char>(b[EI_CLASS]);
  // The word size must equal this program's own: a 64-bit build refuses 32-bit files.
  if (cls != (sizeof(void*) == 8 ? ELFCLASS64 : ELFCLASS32)) return false;
  if (static_cast<unsigned char>(b[EI_DATA]) != ELFDATA2LSB) return false;
  // Put together byte by byte, low byte first: 3 and 0 give 3, which is ET_DYN. That type is
  // accepted because position-independent executables carry it.
  const std::uint16_t type =
      static_cast<unsigned char>(b[16]) | (static_cast<unsigned char>(b[17]) << 8);
  const std::uint16_t machine =
      static_cast<unsigned char>(b[18]) | (static_cast<unsigned char>(b[19]) << 8);
  return (type == ET_EXEC || type == ET_DYN) && machine == kMachine;
}

Status replace_executable(const std::filesystem::path& target, std::string_view bytes) {
  // The temporary file shares the target's folder because rename can't cross file systems.
  std::string tmp =
      (target.parent_path() / ("." + target.filename().string() + ".update-XXXXXX")).string();
  const int fd = ::mkostemp(tmp.data(), O_CLOEXEC);  // mode 0600, ours alone
  if (fd < 0) return os_error();
  struct stat old {};
  // Keeps the old permissions but drops set-id bits and write access for group and others, and
  // adds execute for everyone: 0700 becomes 0711, 04775 becomes 0755. Without an old file it is
  // 0755.
  const mode_t mode = ::stat(target.c_str(), &old) == 0 ? (old.st_mode & 0755) | 0111 : 0755;
  Status st = write_all(fd, bytes);
  // Contents and mode are settled before the rename; renaming first could leave a truncated or
  // non-executable program after a crash.
  if (st && (::fsync(fd) != 0 || ::fchmod(fd, mode) != 0)) st = os_error();
  // Close runs even after a failure, but its error is kept only when there is no earlier one.
  if (::close(fd) != 0 && st) st = os_error();
  if (st && ::rename(tmp.c_str(), target.c_str()) != 0) st = os_error();
  if (!st) {
    ::unlink(tmp.c_str());
    return st;
  }
  // Syncing the folder makes the rename itself last through a power cut. The new file is already
  // in place, so a failure here isn't reported.
  if (int dfd = ::open(target.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return ok_status();
}

Status install_package(std::string_view package, const std::filesystem::path& target,
                       std::uint64_t max_unpacked_bytes) {
  if (is_native_executable(package)) return replace_executable(target, package);
  if (!is_zip(package)) return Status::fail("invalid updater binary format");
  auto exe = executable_from_zip(package, max_unpacked_bytes);
  if (!exe) return Status::fail(exe.error);
  return replace_executable(target, *exe);
}

}  // namespace corvane::platform::updater
