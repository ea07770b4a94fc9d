/*
 * Answers a request from a table of brotli-packed files: it tries several table paths in order,
 * unpacks the first hit and adds its content type.
 */
#include <algorithm>

#include "platform/assets/assets.h"

namespace corvane::platform {

namespace {

// The path part of a request: the query and fragment name no file.
std::string_view path_only(std::string_view request) {
  return request.substr(0, request.find_first_of("?#"));
}

}  // namespace

// Needs table.files sorted by path. The pointer leads into the table, so it lasts no longer than
// the entry.
const Asset* find_asset(const AssetTable& table, std::string_view path) {
  const auto it = std::lower_bound(table.files.begin(), table.files.end(), path,
                                   [](const Asset& a, std::string_view p) { return a.path < p; });
  return it != table.files.end() && it->path == path ? &*it : nullptr;
}

std::optional<ServedAsset> serve_asset(const AssetTable& table, std::string_view request_path) {
  auto path = path_only(request_path);
  if (path.ends_with('/')) path.remove_suffix(1);
  if (path.starts_with('/')) path.remove_prefix(1);
  const std::string base = path.empty() ? std::string("index.html") : std::string(path);

  const Asset* hit = nullptr;
  // "/docs/?a=1" becomes "docs" and tries "/docs", "/docs.html", "/docs/index.html", then the
  // start page.
  for (const auto& key :
       {"/" + base, "/" + base + ".html", "/" + base + "/index.html", std::string("/index.html")}) {
    if ((hit = find_asset(table, key))) break;
  }
  if (!hit) return std::nullopt;

  auto body = brotli_decompress(hit->brotli_body);
  if (!body) return std::nullopt;
  // Typed by the path found, since "docs" has no extension but "/docs.html" does.
  return ServedAsset{std::move(*body), std::string(content_type_for(hit->path))};
}

}  // namespace corvane::platform
