/*
 * Finds the MIME type of a path from its extension: the last path segment is cut out, its ending
 * lowercased and looked up by binary search in a fixed table. A name without a dot, or with an
 * ending not listed, gets the general binary type.
 */
#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <utility>

#include "platform/assets/assets.h"

namespace corvane::platform {

namespace {

// Keep the rows sorted by extension, or the binary search misses entries; "htm" goes before
// "html".
constexpr std::array<std::pair<std::string_view, std::string_view>, 22> kTypes{{
    {"avif", "image/avif"},
    {"css", "text/css"},
    {"gif", "image/gif"},
    {"htm", "text/html"},
    {"html", "text/html"},
    {"ico", "image/x-icon"},
    {"jpeg", "image/jpeg"},
    {"jpg", "image/jpeg"},
    {"js", "text/javascript"},
    {"json", "application/json"},
    {"map", "application/json"},
    {"mjs", "text/javascript"},
    {"otf", "font/otf"},
    {"png", "image/png"},
    {"svg", "image/svg+xml"},
    {"ttf", "font/ttf"},
    {"txt", "text/plain"},
    {"wasm", "application/wasm"},
    {"webmanifest", "application/manifest+json"},
    {"webp", "image/webp"},
    {"woff", "font/woff"},
    {"woff2", "font/woff2"},
}};

}  // namespace

std::string_view content_type_for(std::string_view path) {
  // Without a slash, npos + 1 wraps to 0 and the whole path is the name. Cutting here first keeps
  // the dot of a folder, as in "/v1.2/readme", from counting.
  const auto name = path.substr(path.find_last_of('/') + 1);
  const auto dot = name.find_last_of('.');
  if (dot == std::string_view::npos) return "application/octet-stream";
  std::string ext(name.substr(dot + 1));
  // tolower is undefined for negative values, hence the unsigned char.
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  const auto it =
      std::lower_bound(kTypes.begin(), kTypes.end(), ext,
                       [](const auto& entry, const std::string& e) { return entry.first < e; });
  return it != kTypes.end() && it->first == ext ? it->second : "application/octet-stream";
}

}  // namespace corvane::platform
