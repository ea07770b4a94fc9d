#include "database/clip_list_memo.h"

#include <array>
#include <mutex>
#include <unordered_map>

namespace corvane::database {
namespace {

// Two pages ask (the dashboard and the popup), and each may be one change
// behind the other: four lists cover them with room to spare.
constexpr std::size_t kKept = 4;

struct Kept {
  std::string revision;
  std::int64_t limit = 0;
  std::shared_ptr<const ClipList> rows;
};

struct Memo {
  std::mutex lock;
  std::array<Kept, kKept> lists;
  std::size_t next = 0;
};

Memo& memo() {
  static Memo m;
  return m;
}

}  // namespace

ClipListDelta clip_list_delta(const ClipList& before, const ClipList& after) {
  std::unordered_map<std::int64_t, const ClipRow*> earlier;
  earlier.reserve(before.size());
  for (const ClipRow& row : before) earlier.emplace(row.id, &row);
  ClipListDelta delta;
  delta.order.reserve(after.size());
  for (const ClipRow& row : after) {
    delta.order.push_back(row.id);
    auto was = earlier.find(row.id);
    if (was == earlier.end() || !(*was->second == row)) delta.changed.push_back(row);
  }
  return delta;
}

void remember_clip_list(const std::string& revision, std::int64_t limit,
                        std::shared_ptr<const ClipList> rows) {
  if (revision.empty()) return;
  Memo& m = memo();
  std::lock_guard guard(m.lock);
  for (Kept& kept : m.lists) {
    if (kept.revision == revision && kept.limit == limit) {
      kept.rows = std::move(rows);
      return;
    }
  }
  m.lists[m.next] = {revision, limit, std::move(rows)};
  m.next = (m.next + 1) % kKept;
}

std::shared_ptr<const ClipList> recall_clip_list(const std::string& revision, std::int64_t limit) {
  if (revision.empty()) return nullptr;
  Memo& m = memo();
  std::lock_guard guard(m.lock);
  for (const Kept& kept : m.lists)
    if (kept.revision == revision && kept.limit == limit) return kept.rows;
  return nullptr;
}

}  // namespace corvane::database
