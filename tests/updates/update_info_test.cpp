/*
 * Checks the JSON text built for update records and download progress, and the copying of an
 * updater result into such a record. Exact strings pin the key order and escaping, and a second
 * test parses that text back to compare it with the direct JSON conversion of the same values.
 */
#include <gtest/gtest.h>

#include "updates/update_info.h"

namespace corvane::updates {
namespace {

TEST(UpdateJson, RecordsAreCompactWithEveryKeyInOrder) {
  // Absent notes become null while empty notes stay "". Numbers pass through unchecked: 200 of 100
  // is kept as it is, and the largest 64-bit count is written out in full.
  struct Case {
    std::string got, want;
  } cases[] = {
      {update_info_to_json({"9.0.0", "2.2.1", std::nullopt}),
       R"({"version":"9.0.0","currentVersion":"2.2.1","notes":null})"},
      {update_info_to_json({"9.0.0", "2.2.1", ""}),
       R"({"version":"9.0.0","currentVersion":"2.2.1","notes":""})"},
      {update_info_to_json(
           {"9.0.0", "2.2.1", "q\" b\\ \b\t\n\f\r \x01\x1f / \x7f \xc3\xa9 \xe2\x9c\x93"}),
       "{\"version\":\"9.0.0\",\"currentVersion\":\"2.2.1\",\"notes\":\"q\\\" b\\\\ "
       "\\b\\t\\n\\f\\r \\u0001\\u001f / \x7f \xc3\xa9 \xe2\x9c\x93\"}"},
      {download_progress_to_json({5, std::nullopt}), R"({"downloaded":5,"total":null})"},
      {download_progress_to_json({200, 100}), R"({"downloaded":200,"total":100})"},
      {download_progress_to_json({UINT64_MAX, 0}),
       R"({"downloaded":18446744073709551615,"total":0})"},
      {update_answer_json(std::nullopt), "null"},
      {update_answer_json(UpdateInfo{"3.0.0", "2.2.1", "n"}),
       R"({"version":"3.0.0","currentVersion":"2.2.1","notes":"n"})"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(UpdateJson, PayloadsCarryTheSameValues) {
  const UpdateInfo info{"9.0.0", "2.2.1", std::nullopt};
  EXPECT_EQ(nlohmann::ordered_json(info), nlohmann::ordered_json::parse(update_info_to_json(info)));
  const UpdateProgress p{7, 9};
  EXPECT_EQ(nlohmann::ordered_json(p), nlohmann::ordered_json::parse(download_progress_to_json(p)));
}

TEST(UpdateJson, InfoCopiesTheUpdate) {
  platform::updater::Update u;
  u.version = "9.0.0";
  u.current_version = "2.2.1";
  u.notes = "notes";
  u.download_url = "https://example.invalid/p";
  EXPECT_EQ(make_update_info(u), (UpdateInfo{"9.0.0", "2.2.1", "notes"}));
  // Notes that are absent in the update must stay absent and not turn into an empty text.
  u.notes.reset();
  EXPECT_EQ(make_update_info(u).notes, std::nullopt);
}

}  // namespace
}  // namespace corvane::updates
