#pragma once
// One HTTPS GET with libcurl: peer and host checks always on, HTTPS only
// (redirects included), a connect time limit, a low-speed abort, a limit on
// the whole transfer's time and a body size bound. The body is read to the connection's end
// whatever the Content-Length says; the announced length is parsed from the raw header.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"
#include "platform/updater/settings.h"

namespace corvane::platform::updater {

struct HttpsRequest {
  std::string url;
  std::string accept;
  std::string user_agent;
  std::uint64_t max_body_bytes = 0;
  std::string too_large_text;  // the failure when the body passes the bound
  std::chrono::seconds time_limit{0};
  std::string too_long_text;  // the failure when the transfer passes the time limit
};

struct HttpsHead {
  long status = 0;
  std::optional<std::uint64_t> content_length;
};

// Calls `on_chunk` for every piece of a 2xx body as the client delivers it.
// A status outside 2xx ends the transfer before any chunk and is answered as
// the head; only transport failures (and the size bound) are errors.
Result<HttpsHead> https_get(
    const HttpsRequest& req, const UpdaterSettings& settings,
    const std::function<void(std::string_view, const HttpsHead&)>& on_chunk);

}  // namespace corvane::platform::updater
