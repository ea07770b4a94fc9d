#pragma once
// The island's view of the paste queue: labels of the next texts to paste
// and how many wait in all.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace corvane::notch {

inline constexpr std::size_t kQueueLabelCount = 8;

struct NotchQueue {
  std::vector<std::string> items;  // front of the queue first
  std::uint64_t len = 0;           // every queued text
  bool operator==(const NotchQueue&) const = default;
};

// The labels and length of the paste queue as it is now, made under its
// lock from the texts in place: only the labels are copied.
NotchQueue get_notch_queue();

std::string notch_queue_to_json(const NotchQueue& queue);
void to_json(nlohmann::ordered_json& j, const NotchQueue& queue);

}  // namespace corvane::notch
