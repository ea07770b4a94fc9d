/*
 * Copies labels out of the paste queue and writes them as JSON, with the text form and to_json
 * sharing queue_json.
 */
#include "notch/queue_view.h"

#include "clipboard/paste/paste_queue.h"
#include "notch/notch_json.h"
#include "notch/notch_text.h"

namespace corvane::notch {
namespace {

template <class Json>
Json queue_json(const NotchQueue& q) {
  Json j = Json::object();
  j["items"] = Json::array();
  for (const std::string& label : q.items) j["items"].push_back(label);
  j["len"] = q.len;
  return j;
}

}  // namespace

NotchQueue get_notch_queue() {
  NotchQueue q;
  q.items.reserve(kQueueLabelCount);
  // `len` counts the whole queue while the callback sees at most 8 texts, so 20 queued texts give
  // 8 labels and a `len` of 20.
  q.len = clipboard::peek_paste_queue(
      kQueueLabelCount, [&q](const std::string& text) { q.items.push_back(queue_label(text)); });
  return q;
}

std::string notch_queue_to_json(const NotchQueue& queue) {
  return compact_json(queue_json<nlohmann::ordered_json>(queue));
}

void to_json(nlohmann::ordered_json& j, const NotchQueue& queue) {
  j = queue_json<nlohmann::ordered_json>(queue);
}

}  // namespace corvane::notch
