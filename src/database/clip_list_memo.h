#pragma once
// What the last clip lists answered looked like, by revision, so that a page
// holding one is sent only what changed since: the rows that are new or
// differ, and the order of the whole list by id. A copy then crosses as one
// row instead of the whole history, for each page that asks. Only each row's
// id and a hash of its listed fields are kept, a few tens of kilobytes per
// list whatever the texts weigh.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "database/clip_row.h"

namespace corvane::database {

using ClipList = std::vector<ClipRow>;

// One row of a list as far as a delta needs it.
struct ClipRowDigest {
  std::int64_t id = 0;
  std::uint64_t fields = 0;  // hash of everything the page shows of the row

  bool operator==(const ClipRowDigest&) const = default;
};

using ClipListDigest = std::vector<ClipRowDigest>;

ClipRowDigest digest_clip_row(const ClipRow& row);
ClipListDigest digest_clip_list(const ClipList& rows);

// What changed from one list to the next: the rows not in the earlier list
// as they were, in list order, and the ids of the whole later list in order.
struct ClipListDelta {
  ClipList changed;
  std::vector<std::int64_t> order;
};

// The rows of an earlier list by id, to tell which rows of a later one a
// page holding it already has.
struct EarlierClipList {
  std::unordered_map<std::int64_t, std::uint64_t> fields;
};

// Of `rows` (none: no list, which holds nothing).
EarlierClipList earlier_clip_list(const ClipListDigest* rows);

// True when the earlier list had this row with these fields.
bool earlier_list_holds(const EarlierClipList& earlier, const ClipRowDigest& row);

// Keeps the digest of the list read at `revision` with `limit`; the oldest
// of the few kept goes.
void remember_clip_list(const std::string& revision, std::int64_t limit,
                        std::shared_ptr<const ClipListDigest> digest);

// The digest kept for `revision` and `limit`, if it is still kept.
std::shared_ptr<const ClipListDigest> recall_clip_list(const std::string& revision,
                                                       std::int64_t limit);

}  // namespace corvane::database
