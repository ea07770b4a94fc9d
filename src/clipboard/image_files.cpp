#include "clipboard/image_files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>

#include "clipboard/data_url.h"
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
  if (name.find('\0') != std::string::npos) return "the file name holds a NUL character";
  return std::nullopt;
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
  if (!bytes) return Result<std::string>::fail(bytes.error);

  auto dir = platform::folders().downloads_dir();
  if (!dir) return Result<std::string>::fail("Failed to get download directory: " + dir.error);

  if (auto fault = plain_name_fault(filename))
    return Result<std::string>::fail("Failed to create file: " + *fault);
  const std::filesystem::path path = *dir / filename;

  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), &std::fclose);
  if (!file)
    return Result<std::string>::fail("Failed to create file: " + std::string(std::strerror(errno)));
  if (!bytes->empty() && std::fwrite(bytes->data(), 1, bytes->size(), file.get()) != bytes->size())
    return Result<std::string>::fail("Failed to write to file: " +
                                     std::string(std::strerror(errno)));
  if (std::fclose(file.release()) != 0)
    return Result<std::string>::fail("Failed to write to file: " +
                                     std::string(std::strerror(errno)));
  return Result<std::string>::ok(path_text(path.string()));
}

Status reveal_file(const std::string& path) { return platform::reveal().reveal_file(path); }

}  // namespace corvane::clipboard
