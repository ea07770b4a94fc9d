#pragma once
// The island's sizes in CSS pixels of the notch page. Nothing on this
// platform measures a notch, so no value is ever produced.

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace corvane::notch {

struct NotchMetrics {
  double notch_w = 0;
  double notch_h = 0;
  double win_w = 0;
  double win_h = 0;
  double panel_w = 0;
  double panel_h = 0;  // the notch included
};

// Always none here.
std::optional<NotchMetrics> get_notch_metrics();

// A value that is not finite is written as null.
std::string notch_metrics_to_json(const NotchMetrics& metrics);
void to_json(nlohmann::ordered_json& j, const NotchMetrics& metrics);

}  // namespace corvane::notch
