#pragma once
// The front end compiled into the program: every file of its build output as a
// Brotli-compressed body keyed by its path, and the rule that answers a web
// view's request for a path from that table.

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace corvane::platform {

struct Asset {
  std::string_view path;  // from the front end's root, beginning with "/"
  std::string_view brotli_body;
};

// `files` is sorted by path (byte order), so lookups can bisect it.
struct AssetTable {
  std::span<const Asset> files;
  std::span<const std::string_view> script_hashes;  // "'sha256-<base64>'" per script, path order
};

struct ServedAsset {
  std::string body;
  std::string content_type;
};

// The table generated from the front end's build at compile time.
const AssetTable& embedded_assets();

// The stored entry with exactly this key, if any.
const Asset* find_asset(const AssetTable& table, std::string_view path);

// Answers a request path: the file itself, else path.html, else path/index.html,
// else the index page (so every route boots the single-page app). Nothing when
// even the index page is missing or a body does not decompress.
std::optional<ServedAsset> serve_asset(const AssetTable& table, std::string_view request_path);

// The MIME type for a file name, by its extension.
std::string_view content_type_for(std::string_view path);

// The original bytes of a Brotli stream; nothing when the stream is damaged.
std::optional<std::string> brotli_decompress(std::string_view compressed);

}  // namespace corvane::platform
