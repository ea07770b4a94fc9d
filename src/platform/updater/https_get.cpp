/*
 * Runs one blocking curl transfer whose callbacks share a Transfer on the caller's stack. The
 * header callback keeps the raw length; the body callback reads the head at the first byte, checks
 * status and size, then passes each piece on; the progress callback enforces the deadline. A
 * callback that stops the transfer sets a flag first, and https_get reads those flags before
 * curl's result code, to tell its own stops from transport failures.
 */
#include "platform/updater/https_get.h"

#include <curl/curl.h>

#include <cctype>
#include <memory>
#include <mutex>

#include "platform/updater/content_length.h"

namespace corvane::platform::updater {
namespace {

struct Transfer {
  CURL* curl = nullptr;
  const HttpsRequest* req = nullptr;
  const std::function<void(std::string_view, const HttpsHead&)>* on_chunk = nullptr;
  std::optional<std::string> content_length_raw;
  std::optional<HttpsHead> head;  // set at the first body byte
  // Body bytes accepted so far; never above max_body_bytes, which the subtraction in on_body
  // relies on.
  std::uint64_t received = 0;
  std::chrono::steady_clock::time_point deadline;
  // Why a callback ended the transfer: curl itself reports only that a callback aborted.
  bool status_stop = false;
  bool too_large = false;
  bool too_long = false;
};

// `prefix` must be given in lower case, since only `s` is folded.
bool starts_with_nocase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
  return true;
}

std::string_view trim_ows(std::string_view s) {
  auto ows = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!s.empty() && ows(s.front())) s.remove_prefix(1);
  while (!s.empty() && ows(s.back())) s.remove_suffix(1);
  return s;
}

// Keeps the first Content-Length of the latest response (redirects give several).
size_t on_header(char* data, size_t size, size_t n, void* user) {
  auto* t = static_cast<Transfer*>(user);
  std::string_view line(data, size * n);
  if (line.starts_with("HTTP/")) {
    // A status line opens a new response, so a length kept from a redirect must not be taken for
    // the final one's.
    t->content_length_raw.reset();
  } else if (starts_with_nocase(line, "content-length:") && !t->content_length_raw) {
    t->content_length_raw = std::string(trim_ows(line.substr(15)));
  }
  // Any other count would make curl abort the transfer.
  return size * n;
}

HttpsHead read_head(Transfer& t) {
  HttpsHead h;
  curl_easy_getinfo(t.curl, CURLINFO_RESPONSE_CODE, &h.status);
  // An unparsable header leaves the length empty, just like an absent one; neither is an error.
  if (t.content_length_raw) h.content_length = parse_content_length(*t.content_length_raw);
  return h;
}

size_t on_body(char* data, size_t size, size_t n, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const size_t len = size * n;
  // Status and announced length are checked once, before the caller sees any byte.
  if (!t->head) {
    t->head = read_head(*t);
    if (t->head->status < 200 || t->head->status > 299) {
      t->status_stop = true;
      return CURL_WRITEFUNC_ERROR;
    }
    if (t->head->content_length && *t->head->content_length > t->req->max_body_bytes) {
      t->too_large = true;
      return CURL_WRITEFUNC_ERROR;
    }
  }
  // Compares with the room left, as adding len to received could overflow. With a bound of 100 and
  // 90 received, a piece of 11 exceeds the 10 left and is refused whole. This also catches bodies
  // that announced no length or a false one.
  if (len > t->req->max_body_bytes - t->received) {
    t->too_large = true;
    return CURL_WRITEFUNC_ERROR;
  }
  t->received += len;
  (*t->on_chunk)(std::string_view(data, len), *t->head);
  return len;
}

// Called at least once a second, also while nothing arrives.
int on_progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto* t = static_cast<Transfer*>(user);
  if (std::chrono::steady_clock::now() < t->deadline) return 0;
  t->too_long = true;
  // A nonzero answer makes curl abort.
  return 1;
}

void global_init_once() {
  static std::once_flag once;
  // Curl's global set-up must happen once, before the first handle; call_once makes concurrent
  // first callers wait for it.
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

Result<HttpsHead> https_get(
    const HttpsRequest& req, const UpdaterSettings& settings,
    const std::function<void(std::string_view, const HttpsHead&)>& on_chunk) {
  using R = Result<HttpsHead>;
  if (!starts_with_nocase(req.url, "https://"))
    return R::fail("refusing a non-HTTPS update address: " + req.url);
  global_init_once();
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
  if (!curl) return R::fail("failed to start an HTTP transfer");
  std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headers(nullptr, curl_slist_free_all);
  auto add_header = [&](const std::string& h) {
    // Append returns the list's head, so ownership leaves the pointer for the call and comes back
    // with the result.
    headers.reset(curl_slist_append(headers.release(), h.c_str()));
  };
  add_header("Accept: " + req.accept);
  // The body is read until the connection ends, so ask the server to end it.
  add_header("Connection: close");

  Transfer t;
  t.curl = curl.get();
  t.req = &req;
  t.on_chunk = &on_chunk;
  // The limit is counted from here, so connecting and redirects use it up too.
  t.deadline = std::chrono::steady_clock::now() + req.time_limit;
  char errbuf[CURL_ERROR_SIZE] = {0};
  CURL* c = curl.get();
  // Curl keeps bare pointers to the header list, errbuf and t, so all of them must live until the
  // transfer has ended.
  curl_easy_setopt(c, CURLOPT_URL, req.url.c_str());
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "https");
  curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(c, CURLOPT_MAXREDIRS, 10L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!settings.ca_file.empty()) curl_easy_setopt(c, CURLOPT_CAINFO, settings.ca_file.c_str());
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, static_cast<long>(settings.connect_timeout.count()));
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, settings.low_speed_limit);
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, static_cast<long>(settings.low_speed_time.count()));
  // Keeps curl from using signals for its timeouts, which would affect the whole process and its
  // other threads.
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  // Curl then neither stops at the announced length nor fails when the body differs from it;
  // on_header still records the raw value.
  curl_easy_setopt(c, CURLOPT_IGNORE_CONTENT_LENGTH, 1L);
  curl_easy_setopt(c, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_1);
  curl_easy_setopt(c, CURLOPT_USERAGENT, req.user_agent.c_str());
  curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errbuf);
  curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, on_header);
  curl_easy_setopt(c, CURLOPT_HEADERDATA, &t);
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, on_body);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &t);
  // The progress callback runs only with this switched off, and the deadline depends on it.
  curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, on_progress);
  curl_easy_setopt(c, CURLOPT_XFERINFODATA, &t);

  const CURLcode rc = curl_easy_perform(c);
  // The flags come before rc, because a callback's stop also makes rc an error and would hide the
  // caller's own text.
  if (t.too_large) return R::fail(req.too_large_text);
  if (t.too_long) return R::fail(req.too_long_text);
  if (t.status_stop) return R::ok(*t.head);
  if (rc != CURLE_OK) return R::fail(errbuf[0] ? errbuf : curl_easy_strerror(rc));
  // With an empty body on_body never ran, so the head is read now; its status may then also lie
  // outside 2xx.
  return R::ok(t.head ? *t.head : read_head(t));
}

}  // namespace corvane::platform::updater
