#pragma once
// The records the update service sends to the pages and their compact JSON
// form.

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "updates/updater.h"

namespace corvane::updates {

struct UpdateInfo {
  std::string version;
  std::string currentVersion;
  std::optional<std::string> notes;
  bool operator==(const UpdateInfo&) const = default;
};

struct UpdateProgress {
  std::uint64_t downloaded = 0;
  std::optional<std::uint64_t> total;
  bool operator==(const UpdateProgress&) const = default;
};

UpdateInfo make_update_info(const platform::updater::Update& update);

// Compact JSON text with the keys in field order and absent values as null.
std::string update_info_to_json(const UpdateInfo& info);
std::string download_progress_to_json(const UpdateProgress& progress);
// A command's answer: the record's object, or "null" when there is none.
std::string update_answer_json(const std::optional<UpdateInfo>& info);

// The same records as JSON values (event payloads).
void to_json(nlohmann::ordered_json& j, const UpdateInfo& info);
void to_json(nlohmann::ordered_json& j, const UpdateProgress& progress);

}  // namespace corvane::updates
