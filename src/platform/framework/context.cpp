/*
 * Parses and prints semantic versions, decides what pages may call or open, and turns the updater
 * settings into JSON. The permission checks refuse by default: a command, window or address passes
 * only when an entry in the tables matches it.
 */
#include "platform/framework/context.h"

#include <cctype>
#include <charconv>

namespace corvane::platform {
namespace {

bool parse_number(std::string_view s, std::uint64_t& out) {
  // A lone "0" passes, "01" does not.
  if (s.empty() || (s.size() > 1 && s[0] == '0')) return false;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}

bool valid_identifiers(std::string_view s) {
  if (s.empty()) return false;
  size_t start = 0;
  while (true) {
    size_t dot = s.find('.', start);
    auto part = s.substr(start, dot == std::string_view::npos ? s.npos : dot - start);
    // Catches leading, trailing and doubled dots, as in "a..b".
    if (part.empty()) return false;
    for (char c : part)
      if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '-')) return false;
    if (dot == std::string_view::npos) return true;
    start = dot + 1;
  }
}

// "*" matches any run of characters, everything else itself.
bool glob_match(std::string_view pattern, std::string_view text) {
  // `star` is the last "*" seen and `mark` the text position where its run currently ends.
  size_t p = 0, t = 0, star = std::string_view::npos, mark = 0;
  while (t < text.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      mark = t;
    } else if (p < pattern.size() && pattern[p] == text[t]) {
      ++p;
      ++t;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      // On a mismatch the last "*" takes one more character and matching resumes after it. For
      // "a*c" on "abcc" the run grows from "" to "b" and then "bc", leaving the final "c" to
      // match.
      t = ++mark;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

bool granted(const std::vector<CommandGrant>& table, std::string_view command,
             std::string_view window) {
  for (auto& g : table)
    if (g.command == command)
      for (auto& w : g.windows)
        if (w == window) return true;
  return false;
}

}  // namespace

std::string SemVer::to_string() const {
  std::string s = std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
  if (!pre.empty()) s += "-" + pre;
  if (!build.empty()) s += "+" + build;
  return s;
}

Result<SemVer> parse_semver(std::string_view text) {
  auto bad = [&] { return fail("invalid semantic version: " + std::string(text)); };
  SemVer v;
  // The build part must come off first because it may contain "-": "1.2.3+a-b" has build "a-b" and
  // no pre-release.
  if (auto plus = text.find('+'); plus != text.npos) {
    v.build = text.substr(plus + 1);
    if (!valid_identifiers(v.build)) return bad();
    text = text.substr(0, plus);
  }
  if (auto dash = text.find('-'); dash != text.npos) {
    v.pre = text.substr(dash + 1);
    if (!valid_identifiers(v.pre)) return bad();
    text = text.substr(0, dash);
  }
  auto d1 = text.find('.');
  auto d2 = d1 == text.npos ? text.npos : text.find('.', d1 + 1);
  if (d2 == text.npos) return bad();
  if (!parse_number(text.substr(0, d1), v.major) ||
      !parse_number(text.substr(d1 + 1, d2 - d1 - 1), v.minor) ||
      !parse_number(text.substr(d2 + 1), v.patch))
    return bad();
  return Result<SemVer>::ok(std::move(v));
}

bool Permissions::allows(std::string_view command, std::string_view window) const {
  return granted(grants, command, window);
}

bool Permissions::allows_on(std::string_view command, std::string_view caller,
                            std::string_view target) const {
  if (!allows(command, caller)) return false;
  // The caller's own grant is already established; another window must also be listed as a target
  // for this same command.
  return target == caller || granted(other_windows, command, target);
}

bool Permissions::opener_allows(std::string_view url) const {
  for (auto& p : opener_allow)
    if (glob_match(p, url)) return true;
  return false;
}

nlohmann::ordered_json UpdaterSettings::to_json() const {
  // The doubled braces around `installMode` make a nested object rather than a two-element array.
  return {{"endpoints", endpoints},
          {"pubkey", pubkey},
          {"windows", {{"installMode", windows_install_mode}}}};
}

}  // namespace corvane::platform
