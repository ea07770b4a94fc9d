/*
 * Tests how a clip list is remembered so that unchanged rows need not be sent again. The first
 * test digests one row, changes one thing at a time and asks whether the earlier list still holds
 * it. The second fills the memo beyond its capacity and checks which lists can still be recalled.
 */
#include <gtest/gtest.h>

#include <functional>

#include "database/clip_list_memo.h"
#include "store_fixture.h"

namespace corvane::database::testing {
namespace {

const ClipRow kRow{"some text", "text", "2026-03-10 12:00:00", 7, 0, 0, std::nullopt};

// Every field a page shows makes the row cross again when it alone changes;
// an equal row does not cross.
TEST(ClipListMemo, AnyListedFieldChangedMakesTheRowCross) {
  // Some cases catch a careless digest: an added NUL byte is lost if text is read as a C string,
  // and an expiry of 0 must differ from no expiry.
  const struct {
    const char* what;
    std::function<void(ClipRow&)> change;
    bool crosses;
  } cases[] = {
      {"nothing", [](ClipRow&) {}, false},
      {"content", [](ClipRow& r) { r.content = "some texT"; }, true},
      {"content grown", [](ClipRow& r) { r.content += '\0'; }, true},
      {"category", [](ClipRow& r) { r.category = "code"; }, true},
      {"created_at", [](ClipRow& r) { r.created_at = "2026-03-10 12:00:01"; }, true},
      {"pinned", [](ClipRow& r) { r.pinned = 1; }, true},
      {"saved", [](ClipRow& r) { r.saved = 1; }, true},
      {"expiry set to 0", [](ClipRow& r) { r.expires_at = 0; }, true},
      {"expiry set", [](ClipRow& r) { r.expires_at = 1'773'162'060; }, true},
      {"content moved into the category",
       [](ClipRow& r) {
         // Both rows join to "some texttext", so a digest that ran the fields together without
         // marking their boundaries would miss this change.
         r.content = "some";
         r.category = " texttext";
       },
       true},
  };
  const ClipListDigest before = digest_clip_list({kRow});
  const EarlierClipList earlier = earlier_clip_list(&before);
  const ClipRow other{"new", "text", "2026-03-10 12:00:02", 8, 0, 0, std::nullopt};
  for (const auto& c : cases) {
    ClipRow row = kRow;
    c.change(row);
    EXPECT_EQ(earlier_list_holds(earlier, digest_clip_row(row)), !c.crosses) << c.what;
    // A row with an id the earlier list never had must cross in every case.
    EXPECT_FALSE(earlier_list_holds(earlier, digest_clip_row(other))) << c.what;
  }
  // With no earlier list to compare against, even the unchanged row crosses.
  EXPECT_FALSE(earlier_list_holds(earlier_clip_list(nullptr), digest_clip_row(kRow)));
}

TEST(ClipListMemo, KeepsTheLastFourListsByRevisionAndLimit) {
  auto digest = [](std::int64_t id) {
    return std::make_shared<const ClipListDigest>(ClipListDigest{{id, 1}});
  };
  // Five lists go into four places, so memo.0, the oldest, drops out and 1 to 4 remain.
  for (int i = 0; i < 5; ++i) remember_clip_list("memo." + std::to_string(i), 2000, digest(i));
  EXPECT_EQ(recall_clip_list("memo.0", 2000), nullptr);
  for (int i = 1; i < 5; ++i) {
    auto kept = recall_clip_list("memo." + std::to_string(i), 2000);
    ASSERT_NE(kept, nullptr) << i;
    EXPECT_EQ(kept->front().id, i);
  }
  // The limit is part of the key: memo.4 was kept for 2000 rows and does not answer for 500.
  EXPECT_EQ(recall_clip_list("memo.4", 500), nullptr);
  EXPECT_EQ(recall_clip_list("", 2000), nullptr);
}

}  // namespace
}  // namespace corvane::database::testing
