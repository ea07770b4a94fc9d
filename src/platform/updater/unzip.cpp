/*
 * Opens the archive from memory with libzip and walks its entries in order. Each name and file
 * type is checked before anything is created for that entry, then the file is streamed to disk
 * against a byte budget shared by the whole archive. The first failure ends the walk and leaves
 * what was already written, so the caller must remove the folder.
 */
#include "platform/updater/unzip.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>

namespace corvane::platform::updater {
namespace {

using Files = std::vector<std::filesystem::path>;

std::string zip_error_text(zip_error_t* err) {
  // Copied first, because zip_error_fini frees the storage the message may live in.
  std::string text = zip_error_strerror(err);
  zip_error_fini(err);
  return text;
}

// A relative name of plain components, with a trailing "/" for a folder.
bool safe_name(std::string_view name) {
  if (name.empty() || name.front() == '/' || name.find('\\') != std::string_view::npos ||
      name.find('\0') != std::string_view::npos)
    return false;
  if (name.size() >= 2 && name[1] == ':') return false;  // a drive letter
  // Only one slash is dropped: "a/" passes as a folder, but "a//" leaves an empty component and is
  // refused.
  if (name.back() == '/') name.remove_suffix(1);
  for (std::size_t start = 0;;) {
    std::size_t slash = name.find('/', start);
    std::string_view part = name.substr(start, slash - start);
    // Checked for each component, so "a/../b" is refused although it would stay inside the folder,
    // while "a..b" is an ordinary name.
    if (part.empty() || part == "." || part == "..") return false;
    if (slash == std::string_view::npos) return true;
    start = slash + 1;
  }
}

// Unix modes travel in the high half of the external attributes.
bool is_link_or_special(zip_t* za, zip_uint64_t i) {
  zip_uint8_t opsys = 0;
  zip_uint32_t attr = 0;
  if (zip_file_get_external_attributes(za, i, 0, &opsys, &attr) != 0) return false;
  // Only entries marked as Unix are read as carrying a mode here.
  if (opsys != ZIP_OPSYS_UNIX) return false;
  const mode_t mode = attr >> 16;
  // Type bits of zero mean that the archiver stored no file type; such an entry counts as
  // ordinary.
  return (mode & S_IFMT) != 0 && !S_ISREG(mode) && !S_ISDIR(mode);
}

Status extract_file(zip_t* za, zip_uint64_t i, const std::filesystem::path& out,
                    std::uint64_t& budget) {
  // `budget` is reduced in place, so the next entry starts with what this one left.
  std::unique_ptr<zip_file_t, decltype(&zip_fclose)> zf(zip_fopen_index(za, i, 0), zip_fclose);
  if (!zf) return Status::fail(zip_strerror(za));
  // O_EXCL and O_NOFOLLOW: never write through anything already there.
  int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return Status::fail(std::strerror(errno));
  char buf[64 * 1024];
  Status st = ok_status();
  for (;;) {
    zip_int64_t n = zip_fread(zf.get(), buf, sizeof buf);
    if (n < 0) {
      st = Status::fail(zip_file_strerror(zf.get()));
      break;
    }
    if (n == 0) break;
    // Counts bytes really unpacked, not the size the archive claims. With 100000 left, a first
    // read of 65536 leaves 34464, and a second one above that fails before it is written.
    if (static_cast<std::uint64_t>(n) > budget) {
      st = Status::fail("the update archive unpacks to more than the size limit");
      break;
    }
    budget -= n;
    for (zip_int64_t done = 0; done < n;) {
      ssize_t w = ::write(fd, buf + done, n - done);
      if (w < 0 && errno == EINTR) continue;
      if (w < 0) {
        st = Status::fail(std::strerror(errno));
        // Leaves only the write loop; the check after it ends the read loop.
        break;
      }
      done += w;
    }
    if (!st) break;
  }
  ::close(fd);
  return st;
}

}  // namespace

Result<Files> unzip_into(std::string_view archive, const std::filesystem::path& dir,
                         std::uint64_t max_bytes) {
  using R = Result<Files>;
  zip_error_t err;
  zip_error_init(&err);
  // The 0 tells libzip not to free the buffer. It reads from `archive` in place, so those bytes
  // must outlive the handle.
  zip_source_t* src = zip_source_buffer_create(archive.data(), archive.size(), 0, &err);
  if (!src) return R::fail(zip_error_text(&err));
  zip_t* raw = zip_open_from_source(src, ZIP_RDONLY, &err);
  if (!raw) {
    // A failed open leaves the source with us; after a successful one the archive handle owns it.
    zip_source_free(src);
    return R::fail(zip_error_text(&err));
  }
  zip_error_fini(&err);
  // Discard closes the archive without trying to write anything back.
  std::unique_ptr<zip_t, decltype(&zip_discard)> za(raw, zip_discard);

  Files files;
  std::uint64_t budget = max_bytes;
  const zip_int64_t count = zip_get_num_entries(za.get(), 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    const char* name_c = zip_get_name(za.get(), i, ZIP_FL_ENC_RAW);
    if (!name_c) return R::fail(zip_strerror(za.get()));
    // Points into memory owned by the archive handle, so it is valid only while that is open.
    std::string_view name(name_c);
    if (!safe_name(name))
      return R::fail("the update archive holds an unsafe name: " + std::string(name));
    if (is_link_or_special(za.get(), i))
      return R::fail("the update archive holds a link or special file: " + std::string(name));
    const std::filesystem::path out =
        dir / std::filesystem::path(std::string(name)).relative_path();
    std::error_code ec;
    if (name.back() == '/') {
      std::filesystem::create_directories(out, ec);
      if (ec) return R::fail(ec.message());
      continue;
    }
    // An archive need not list a file's folders before the file, or at all.
    std::filesystem::create_directories(out.parent_path(), ec);
    if (ec) return R::fail(ec.message());
    // A second entry with the same name fails here, as the first one's file already exists.
    if (auto st = extract_file(za.get(), i, out, budget); !st) return R::fail(st.error);
    files.push_back(out);
  }
  return R::ok(std::move(files));
}

}  // namespace corvane::platform::updater
