#include "database/clip_list_memo.h"

#include <array>
#include <functional>
#include <mutex>
#include <string_view>

namespace corvane::database {
namespace {

// Two pages ask (the dashboard and the popup), and each may be one change
// behind the other: four lists cover them with room to spare.
constexpr std::size_t kKept = 4;

struct Kept {
  std::string revision;
  std::int64_t limit = 0;
  std::shared_ptr<const ClipListDigest> digest;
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

// Folds `value` into `seed` so that the order of the fields counts.
std::uint64_t mix(std::uint64_t seed, std::uint64_t value) {
  return seed ^ (value + 0x9e3779b97f4a7c15ULL + (seed << 12) + (seed >> 4));
}

std::uint64_t text_hash(std::string_view text) {
  return mix(std::hash<std::string_view>{}(text), text.size());
}

}  // namespace

ClipRowDigest digest_clip_row(const ClipRow& row) {
  std::uint64_t h = text_hash(row.content);
  h = mix(h, text_hash(row.category));
  h = mix(h, text_hash(row.created_at));
  h = mix(h, static_cast<std::uint64_t>(row.pinned));
  h = mix(h, static_cast<std::uint64_t>(row.saved));
  // A row without expiry differs from one that expires at any moment, 0 too.
  h = mix(h, row.expires_at ? 1 : 0);
  h = mix(h, static_cast<std::uint64_t>(row.expires_at.value_or(0)));
  return {row.id, h};
}

ClipListDigest digest_clip_list(const ClipList& rows) {
  ClipListDigest out;
  out.reserve(rows.size());
  for (const ClipRow& row : rows) out.push_back(digest_clip_row(row));
  return out;
}

EarlierClipList earlier_clip_list(const ClipListDigest* rows) {
  EarlierClipList earlier;
  if (!rows) return earlier;
  earlier.fields.reserve(rows->size());
  for (const ClipRowDigest& row : *rows) earlier.fields.emplace(row.id, row.fields);
  return earlier;
}

bool earlier_list_holds(const EarlierClipList& earlier, const ClipRowDigest& row) {
  auto was = earlier.fields.find(row.id);
  return was != earlier.fields.end() && was->second == row.fields;
}

void remember_clip_list(const std::string& revision, std::int64_t limit,
                        std::shared_ptr<const ClipListDigest> digest) {
  if (revision.empty()) return;
  Memo& m = memo();
  std::lock_guard guard(m.lock);
  for (Kept& kept : m.lists) {
    if (kept.revision == revision && kept.limit == limit) {
      kept.digest = std::move(digest);
      return;
    }
  }
  m.lists[m.next] = {revision, limit, std::move(digest)};
  m.next = (m.next + 1) % kKept;
}

std::shared_ptr<const ClipListDigest> recall_clip_list(const std::string& revision,
                                                       std::int64_t limit) {
  if (revision.empty()) return nullptr;
  Memo& m = memo();
  std::lock_guard guard(m.lock);
  for (const Kept& kept : m.lists)
    if (kept.revision == revision && kept.limit == limit) return kept.digest;
  return nullptr;
}

}  // namespace corvane::database
