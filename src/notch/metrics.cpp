/*
 * Answers that there are no notch sizes, and turns a NotchMetrics into JSON. The text form and
 * to_json share metrics_json, so their keys and key order agree.
 */
#include "notch/metrics.h"

#include <cmath>

#include "notch/notch_json.h"

namespace corvane::notch {
namespace {

// JSON has no NaN or infinity: 185.5 stays a number, while an infinite width becomes null and its
// key remains.
template <class Json>
Json number_or_null(double v) {
  return std::isfinite(v) ? Json(v) : Json(nullptr);
}

template <class Json>
Json metrics_json(const NotchMetrics& m) {
  Json j = Json::object();
  j["notchW"] = number_or_null<Json>(m.notch_w);
  j["notchH"] = number_or_null<Json>(m.notch_h);
  j["winW"] = number_or_null<Json>(m.win_w);
  j["winH"] = number_or_null<Json>(m.win_h);
  j["panelW"] = number_or_null<Json>(m.panel_w);
  j["panelH"] = number_or_null<Json>(m.panel_h);
  return j;
}

}  // namespace

std::optional<NotchMetrics> get_notch_metrics() { return std::nullopt; }

std::string notch_metrics_to_json(const NotchMetrics& metrics) {
  return compact_json(metrics_json<nlohmann::ordered_json>(metrics));
}

void to_json(nlohmann::ordered_json& j, const NotchMetrics& metrics) {
  j = metrics_json<nlohmann::ordered_json>(metrics);
}

}  // namespace corvane::notch
