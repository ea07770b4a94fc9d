/*
 * Builds the small records meant for the pages and renders them as JSON. The text functions and
 * the to_json overloads go through the same two builders, so the text and value forms cannot
 * differ in their keys or in how they show an absent value.
 */
#include "updates/update_info.h"

namespace corvane::updates {
namespace {

// Only the quotation mark, the backslash and control characters are escaped;
// invalid UTF-8 is replaced rather than thrown on.
std::string compact(const nlohmann::ordered_json& j) {
  return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// An absent value becomes null rather than a missing key, so the object's shape stays the same.
template <class Json>
Json optional_value(const std::optional<std::string>& s) {
  return s ? Json(*s) : Json(nullptr);
}

template <class Json>
Json optional_value(const std::optional<std::uint64_t>& n) {
  return n ? Json(*n) : Json(nullptr);
}

// ordered_json keeps insertion order, so the order of these assignments is the order in the text:
// {"version":"1.2.0","currentVersion":"1.1.0","notes":null}.
template <class Json>
Json info_json(const UpdateInfo& info) {
  Json j = Json::object();
  j["version"] = info.version;
  j["currentVersion"] = info.currentVersion;
  j["notes"] = optional_value<Json>(info.notes);
  return j;
}

template <class Json>
Json progress_json(const UpdateProgress& p) {
  Json j = Json::object();
  j["downloaded"] = p.downloaded;
  j["total"] = optional_value<Json>(p.total);
  return j;
}

}  // namespace

// Leaves the download URL, signature and settings behind, so they do not reach the record.
UpdateInfo make_update_info(const platform::updater::Update& update) {
  return UpdateInfo{update.version, update.current_version, update.notes};
}

std::string update_info_to_json(const UpdateInfo& info) {
  return compact(info_json<nlohmann::ordered_json>(info));
}

std::string download_progress_to_json(const UpdateProgress& progress) {
  return compact(progress_json<nlohmann::ordered_json>(progress));
}

std::string update_answer_json(const std::optional<UpdateInfo>& info) {
  return info ? update_info_to_json(*info) : "null";
}

// nlohmann/json finds this overload by argument-dependent lookup when a record is converted, so it
// must stay in the record's namespace.
void to_json(nlohmann::ordered_json& j, const UpdateInfo& info) {
  j = info_json<nlohmann::ordered_json>(info);
}

void to_json(nlohmann::ordered_json& j, const UpdateProgress& p) {
  j = progress_json<nlohmann::ordered_json>(p);
}

}  // namespace corvane::updates
