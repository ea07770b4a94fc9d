/*
 * Derives a page's content security policy from its own HTML and writes a policy into that HTML.
 * page_policy hashes the inline script bodies and adds the hashes to the policy text;
 * with_policy_element puts a policy into a meta element. The hashes cover the exact bytes between
 * the script tags, so those bytes must not change once the policy has been made.
 */
#include "platform/gtk/page_policy.h"

#include <glib.h>

#include <cctype>
#include <cstring>
#include <vector>

namespace corvane::platform::gtk {
namespace {

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// The bodies of the <script> elements that have no src attribute.
std::vector<std::string_view> inline_scripts(std::string_view html) {
  std::vector<std::string_view> out;
  // Lowering works byte by byte and keeps the length, so an offset found in the folded copy also
  // fits `html`, whose original case must be hashed.
  const std::string folded = lower(html);
  for (std::size_t at = folded.find("<script"); at != std::string::npos;
       at = folded.find("<script", at + 1)) {
    const std::size_t tag_end = folded.find('>', at);
    if (tag_end == std::string::npos) break;
    const std::string_view tag = std::string_view(folded).substr(at, tag_end - at);
    const std::size_t close = folded.find("</script", tag_end);
    if (close == std::string::npos) break;
    const bool external = tag.find(" src=") != std::string_view::npos ||
                          tag.find("\tsrc=") != std::string_view::npos ||
                          tag.find("\nsrc=") != std::string_view::npos;
    if (!external) out.push_back(html.substr(tag_end + 1, close - tag_end - 1));
  }
  return out;
}

std::string sha256_source(std::string_view body) {
  GChecksum* sum = g_checksum_new(G_CHECKSUM_SHA256);
  g_checksum_update(sum, reinterpret_cast<const guchar*>(body.data()), gssize(body.size()));
  guint8 digest[32];
  gsize len = sizeof digest;
  g_checksum_get_digest(sum, digest, &len);
  g_checksum_free(sum);
  // The policy syntax takes base64 of the raw digest, not of its hex text: 32 bytes become 44
  // characters.
  gchar* b64 = g_base64_encode(digest, len);
  std::string out = "'sha256-" + std::string(b64) + "'";
  g_free(b64);
  return out;
}

}  // namespace

std::string page_policy(std::string_view policy, std::string_view html) {
  std::string hashes;
  for (std::string_view body : inline_scripts(html)) hashes += " " + sha256_source(body);
  if (hashes.empty()) return std::string(policy);
  std::string out(policy);
  const std::size_t at = lower(out).find("script-src");
  if (at == std::string::npos) {
    if (!out.empty() && out.back() != ';') out += ";";
    return out + " script-src" + hashes;
  }
  std::size_t end = out.find(';', at);
  if (end == std::string::npos) end = out.size();
  // Each hash brings its own leading space, so "script-src 'self'; img-src *" becomes "script-src
  // 'self' 'sha256-...'; img-src *".
  out.insert(end, hashes);
  return out;
}

std::string with_policy_element(std::string_view html, std::string_view policy) {
  std::string escaped;
  // The policy goes between double quotes, so a quote would end the attribute; the single quotes
  // around the hashes can stay.
  for (char c : policy) {
    if (c == '"')
      escaped += "&quot;";
    else if (c == '&')
      escaped += "&amp;";
    else
      escaped += c;
  }
  const std::string element =
      "<meta http-equiv=\"Content-Security-Policy\" content=\"" + escaped + "\">";
  const std::string folded = lower(html);
  std::size_t at = std::string::npos;
  for (const char* tag : {"<head", "<html"}) {
    for (std::size_t p = folded.find(tag); p != std::string::npos; p = folded.find(tag, p + 1)) {
      const char next = p + std::strlen(tag) < folded.size() ? folded[p + std::strlen(tag)] : 0;
      if (next != '>' && !std::isspace(static_cast<unsigned char>(next))) continue;  // <header>
      at = folded.find('>', p);
      break;
    }
    if (at != std::string::npos) break;
  }
  std::string out(html);
  // With neither tag found, the element goes in front of the whole text.
  if (at == std::string::npos) return element + out;
  out.insert(at + 1, element);
  return out;
}

}  // namespace corvane::platform::gtk
