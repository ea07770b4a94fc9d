#pragma once
// The last clip lists answered with their revisions, so that a page holding
// one is sent only what changed since: the rows that are new or differ, and
// the order of the whole list by id. A copy then crosses as one row instead
// of the whole history, for each page that asks.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "database/clip_row.h"

namespace corvane::database {

using ClipList = std::vector<ClipRow>;

// What changed from one list to the next: the rows not in the earlier list
// as they were, in list order, and the ids of the whole later list in order.
struct ClipListDelta {
  ClipList changed;
  std::vector<std::int64_t> order;
};

ClipListDelta clip_list_delta(const ClipList& before, const ClipList& after);

// Keeps `rows` as the list read at `revision` with `limit`; the oldest of the
// few lists kept goes.
void remember_clip_list(const std::string& revision, std::int64_t limit,
                        std::shared_ptr<const ClipList> rows);

// The list kept for `revision` and `limit`, if it is still kept.
std::shared_ptr<const ClipList> recall_clip_list(const std::string& revision, std::int64_t limit);

}  // namespace corvane::database
