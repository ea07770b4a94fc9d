/*
 * Tests reading a page's JSON message when its text may hold half of a surrogate pair.
 * read_page_message returns the parsed value and, if a half was replaced, the path to where it
 * stood. unpaired_surrogate_error then turns that path into the message for the caller.
 */
#include "platform/framework/page_message.h"

#include <gtest/gtest.h>

namespace corvane::platform {
namespace {

using json = nlohmann::ordered_json;
using Path = std::vector<std::string>;

TEST(PageMessage, ValidTextIsReadAsItIs) {
  // Proper pairs, in lower-case or upper-case hex, must come through unchanged and leave no
  // position behind.
  for (const char* text : {R"({"cmd":"get_clips","args":{}})",
                           R"({"cmd":"copy_clip","args":{"content":"\ud83c\udf89 \u00e9\"\\"}})",
                           R"({"cmd":"x","args":{"content":"\uD83C\uDF89"}})"}) {
    SCOPED_TRACE(text);
    auto m = read_page_message(text);
    EXPECT_EQ(m.value, json::parse(text));
    EXPECT_FALSE(m.unpaired_surrogate_at);
  }
  // Broken JSON yields a discarded value instead of an exception, and is not reported as a
  // surrogate problem.
  EXPECT_TRUE(read_page_message("{\"cmd\":").value.is_discarded());
  EXPECT_FALSE(read_page_message("{\"cmd\":").unpaired_surrogate_at);
}

TEST(PageMessage, UnpairedSurrogatesAreReplacedAndPlaced) {
  struct Case {
    const char* name;
    const char* text;
    json value;
    // The object keys leading to the damaged text. Array positions are left out, so the second
    // item of "list" is placed at "list". A damaged key appears as an empty last element.
    Path at;
  };
  const Case cases[] = {
      {"high alone",
       R"({"cmd":"download_image","args":{"filename":"a\ud800b.png"}})",
       {{"cmd", "download_image"},
        {"args",
         {{"filename",
           "a\uFFFD"
           "b.png"}}}},
       {"args", "filename"}},
      {"low alone, upper-case hex",
       R"({"cmd":"c","args":{"x":1,"content":"\uDC00"}})",
       {{"cmd", "c"}, {"args", {{"x", 1}, {"content", "\uFFFD"}}}},
       {"args", "content"}},
      {"high at the end",
       R"({"cmd":"c","args":{"content":"ok \ud83c"}})",
       {{"cmd", "c"}, {"args", {{"content", "ok \uFFFD"}}}},
       {"args", "content"}},
      {"two highs, then a pair",
       R"({"cmd":"c","args":{"v":"\ud83c\ud83c\udf89"}})",
       {{"cmd", "c"}, {"args", {{"v", "\uFFFD\U0001F389"}}}},
       {"args", "v"}},
      {"deep inside an argument",
       R"({"cmd":"c","args":{"value":{"list":["ok","\udfff"]}}})",
       {{"cmd", "c"}, {"args", {{"value", {{"list", {"ok", "\uFFFD"}}}}}}},
       {"args", "value", "list"}},
      {"in a key",
       R"({"cmd":"c","args":{"\ud800":1}})",
       {{"cmd", "c"}, {"args", {{"\uFFFD", 1}}}},
       {"args", ""}},
      {"in the command",
       R"({"cmd":"c\ud800","args":{}})",
       {{"cmd", "c\uFFFD"}, {"args", json::object()}},
       {"cmd"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto m = read_page_message(c.text);
    EXPECT_EQ(m.value, c.value);
    // The position is read on the next line, so a missing one has to stop the test.
    ASSERT_TRUE(m.unpaired_surrogate_at);
    EXPECT_EQ(*m.unpaired_surrogate_at, c.at);
  }
}

TEST(PageMessage, TheRefusalNamesTheArgument) {
  auto named = read_page_message(R"({"cmd":"download_image","args":{"filename":"a\ud800b.png"}})");
  EXPECT_EQ(unpaired_surrogate_error(named, "download_image"),
            "invalid args `filename` for command `download_image`: a text holds an unpaired "
            "surrogate, which is not valid Unicode");
  // The damaged text is the key itself, so there is no argument name to quote and the message
  // leaves it out.
  auto key = read_page_message(R"({"cmd":"c","args":{"\ud800":1}})");
  EXPECT_EQ(unpaired_surrogate_error(key, "c"),
            "invalid args for command `c`: a text holds an unpaired surrogate, which is not "
            "valid Unicode");
}

}  // namespace
}  // namespace corvane::platform
