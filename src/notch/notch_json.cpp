/*
 * Dumps JSON on one line, replacing invalid UTF-8 where dump would otherwise throw.
 */
#include "notch/notch_json.h"

namespace corvane::notch {

std::string compact_json(const nlohmann::ordered_json& j) {
  return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace corvane::notch
