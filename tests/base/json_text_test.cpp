/*
 * Holds json_text() to the exact output of the JSON library's own compact dump with invalid UTF-8
 * replaced, and checks that its size estimate is large enough for plain lists. The library serves
 * as the reference, so few expected texts are written out.
 */
#include "base/json_text.h"

#include <gtest/gtest.h>

namespace corvane::platform {
namespace {

using Json = nlohmann::ordered_json;

// Each row has seven fields, and its text repeats one letter that cycles through a to z. With 300
// rows of 20,000 characters the texts alone take 6,000,000 bytes, above the 4,194,304 of 4 MiB.
Json clip_list(std::size_t rows, std::size_t chars) {
  Json list = Json::array();
  for (std::size_t i = 0; i < rows; ++i)
    list.push_back(Json::array(
        {std::string(chars, char('a' + i % 26)), "text", "2026-01-02 03:04:05", i, 0, 1, nullptr}));
  return list;
}

TEST(JsonText, WritesWhatDumpWrites) {
  const Json cases[] = {
      nullptr,
      true,
      -12.5,
      "quotes \" and \\ and a tab \t and \x01",
      "caf\xc3\xa9 \xe2\x9c\x93 \xf0\x9f\x98\x80",
      "lines\nand\r\nbreaks\b\f\x1f and \x7f",
      std::string("a NUL \0 inside", 15),
      Json::object({{"key \"quoted\"\n", "v"}, {"caf\xc3\xa9", Json::array({"\t"})}}),
      Json::object({{"cmd", "x"}, {"args", Json::array({1, 2, Json::object()})}}),
      clip_list(3, 10),
      clip_list(300, 20'000),  // over 4 MiB: the large-buffer path
  };
  for (const Json& value : cases)
    EXPECT_EQ(json_text(value), value.dump(-1, ' ', false, Json::error_handler_t::replace))
        << value.dump().substr(0, 80);
}

TEST(JsonText, ReplacesInvalidUtf8AsDumpDoes) {
  const Json value =
      Json::array({std::string("bad \xff byte"), std::string("cut \xe2\x9c"),
                   std::string("overlong \xc0\x80"), std::string("surrogate \xed\xa0\x80"),
                   std::string("past the last code point \xf4\x90\x80\x80"),
                   std::string("\"good\" \xc3\xa9 then bad \xe0\x80\x80\n"),
                   Json::object({{std::string("key \xfe"), 1}})});
  const std::string text = json_text(value);
  EXPECT_EQ(text, value.dump(-1, ' ', false, Json::error_handler_t::replace));
  // Comparing with dump() alone would not show what is written: the single byte FF becomes the
  // three bytes of U+FFFD.
  EXPECT_EQ(Json::parse(text)[0], "bad \xef\xbf\xbd byte");
}

TEST(JsonText, TheSizeHintIsNeverShortForPlainTexts) {
  for (const Json& value : {clip_list(1, 5), clip_list(50, 1'000), clip_list(2'000, 300)})
    EXPECT_GE(json_text_size_hint(value), value.dump().size());
}

}  // namespace
}  // namespace corvane::platform
