#include "clipboard/image_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <optional>
#include <span>

#include "clipboard/codecs/data_url.h"
#include "clipboard/unicode_text.h"
#include "platform/folders.h"
#include "platform/reveal.h"

namespace corvane::clipboard {
namespace {

// Why `name` is not a plain file name, or nothing when it is one.
std::optional<std::string> plain_name_fault(const std::string& name) {
  if (name.empty()) return "the file name is empty";
  if (name == "." || name == "..") return "the file name is a folder reference";
  if (name.find_first_of("/\\") != std::string::npos) return "the file name has a folder part";
  if (name.find(':') != std::string::npos) return "the file name has a drive";
  for (std::size_t i = 0; i < name.size(); ++i) {
    const auto c = static_cast<unsigned char>(name[i]);
    const bool c1 = c == 0xC2 && i + 1 < name.size() &&
                    static_cast<unsigned char>(name[i + 1]) >= 0x80 &&
                    static_cast<unsigned char>(name[i + 1]) <= 0x9F;
    if (c < 0x20 || c == 0x7F || c1) return "the file name holds a control character";
  }
  return std::nullopt;
}

std::string system_text(int err) { return std::strerror(err); }

// The Downloads folder, made private to the user when it has to be created.
std::optional<std::string> ensure_folder(const std::filesystem::path& dir) {
  if (::mkdir(dir.c_str(), 0700) == 0 || errno == EEXIST) return std::nullopt;
  return system_text(errno);
}

// A new file beside `path` that no one else can have prepared: never an
// existing file and never through a link.
int create_fresh(const std::filesystem::path& path, std::filesystem::path& fresh) {
  static std::atomic<unsigned> counter{0};
  for (int attempt = 0; attempt < 100; ++attempt) {
    fresh = path;
    fresh.replace_filename(".corvane-" + std::to_string(::getpid()) + "-" +
                           std::to_string(counter.fetch_add(1)) + ".part");
    int fd = ::open(fresh.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

bool write_all(int fd, std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes = bytes.subspan(static_cast<std::size_t>(n));
  }
  return true;
}

// The path as text, with bytes that are not valid UTF-8 replaced by U+FFFD.
std::string path_text(std::string_view raw) {
  std::string out;
  out.reserve(raw.size());
  for (std::size_t i = 0, len = 0; i < raw.size(); i += len) {
    const bool invalid = decode_char_at(raw, i, len) == U'\uFFFD' && len == 1;
    out += invalid ? std::string_view("\xEF\xBF\xBD") : raw.substr(i, len);
  }
  return out;
}

}  // namespace

Result<std::string> download_image(const std::string& content, const std::string& filename) {
  auto bytes = decode_image_data_url(content);
  if (!bytes) return fail(bytes.error);

  auto dir = platform::folders().downloads_dir();
  if (!dir) return fail("Failed to get download directory: " + dir.error);

  if (auto fault = plain_name_fault(filename)) return fail("Failed to create file: " + *fault);
  if (auto fault = ensure_folder(*dir)) return fail("Failed to create file: " + *fault);
  const std::filesystem::path path = *dir / filename;

  // The bytes go to a fresh file that then takes the name's place: a file of
  // that name is replaced, and a link planted under it is replaced too
  // instead of being written through.
  std::filesystem::path fresh;
  int fd = create_fresh(path, fresh);
  if (fd < 0) return fail("Failed to create file: " + system_text(errno));
  const bool written = write_all(fd, *bytes);
  const int write_errno = errno;
  if (::close(fd) != 0 || !written) {
    const int err = written ? errno : write_errno;
    ::unlink(fresh.c_str());
    return fail("Failed to write to file: " + system_text(err));
  }
  if (::rename(fresh.c_str(), path.c_str()) != 0) {
    const int err = errno;
    ::unlink(fresh.c_str());
    return fail("Failed to create file: " + system_text(err));
  }
  return Result<std::string>::ok(path_text(path.string()));
}

Status reveal_file(const std::string& path) { return platform::reveal().reveal_file(path); }

}  // namespace corvane::clipboard
