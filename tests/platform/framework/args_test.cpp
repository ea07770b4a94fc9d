/*
 * Pins down how command arguments are read from JSON and the exact error texts. The tests pass a
 * JSON object, a key and a command name to arg or optional_arg, then compare either the value or
 * the message. Types are strict: nothing is converted between strings, booleans and numbers,
 * except that a double also takes an integer.
 */
#include <gtest/gtest.h>

#include "platform/framework/args.h"

namespace corvane::platform {
namespace {

using json = nlohmann::ordered_json;

// The shared start of the messages: prefix("v", "cmd") gives "invalid args `v` for command `cmd`:
// ".
std::string prefix(const char* key, const char* cmd) {
  return std::string("invalid args `") + key + "` for command `" + cmd + "`: ";
}

TEST(Args, StrictTypes) {
  struct Case {
    json value;
    // An empty text means that this type accepts the value; otherwise it is the message without
    // its prefix.
    std::string int_error, bool_error, string_error;
  };
  const Case table[] = {
      {json("5"), "invalid type: string \"5\", expected i64",
       "invalid type: string \"5\", expected a boolean", ""},
      {json(5.5), "invalid type: floating point `5.5`, expected i64",
       "invalid type: floating point `5.5`, expected a boolean",
       "invalid type: floating point `5.5`, expected a string"},
      {json("true"), "invalid type: string \"true\", expected i64",
       "invalid type: string \"true\", expected a boolean", ""},
      {json(true), "invalid type: boolean `true`, expected i64", "",
       "invalid type: boolean `true`, expected a string"},
      {json::array(), "invalid type: sequence, expected i64",
       "invalid type: sequence, expected a boolean", "invalid type: sequence, expected a string"},
      {json::object(), "invalid type: map, expected i64", "invalid type: map, expected a boolean",
       "invalid type: map, expected a string"},
      {json(5), "", "invalid type: integer `5`, expected a boolean",
       "invalid type: integer `5`, expected a string"},
  };
  for (auto& c : table) {
    SCOPED_TRACE(c.value.dump());
    json args = {{"v", c.value}};
    auto i = arg<std::int64_t>(args, "v", "cmd");
    auto b = arg<bool>(args, "v", "cmd");
    auto s = arg<std::string>(args, "v", "cmd");
    // Success turns into an empty text on the left, so one comparison covers both outcomes. For 5
    // read as an integer both sides are empty; for 5.5 both hold the full message.
    EXPECT_EQ(i ? "" : i.error, c.int_error.empty() ? "" : prefix("v", "cmd") + c.int_error);
    EXPECT_EQ(b ? "" : b.error, c.bool_error.empty() ? "" : prefix("v", "cmd") + c.bool_error);
    EXPECT_EQ(s ? "" : s.error, c.string_error.empty() ? "" : prefix("v", "cmd") + c.string_error);
  }
}

TEST(Args, TheExampleTextOfAMistypedId) {
  auto r = arg<std::int64_t>({{"id", "5"}}, "id", "toggle_pin");
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error,
            "invalid args `id` for command `toggle_pin`: invalid type: string \"5\", expected i64");
  EXPECT_EQ(*arg<std::int64_t>({{"id", 5}}, "id", "toggle_pin"), 5);
}

TEST(Args, NumbersAcceptIntegersAndFractions) {
  // The integer 300 is widened to 300.0, but the string "300" is still refused.
  EXPECT_EQ(*arg<double>({{"height", 300}}, "height", "fit_control_height"), 300.0);
  EXPECT_EQ(*arg<double>({{"height", 300.5}}, "height", "fit_control_height"), 300.5);
  EXPECT_FALSE(arg<double>({{"height", "300"}}, "height", "fit_control_height"));
}

TEST(Args, IntegerRange) {
  EXPECT_EQ(*arg<std::int64_t>({{"id", INT64_MIN}}, "id", "c"), INT64_MIN);
  // An unsigned JSON number is accepted as long as its value fits the signed range.
  EXPECT_EQ(*arg<std::int64_t>({{"id", std::uint64_t(INT64_MAX)}}, "id", "c"), INT64_MAX);
  // One past the maximum has the right type but not a usable value, so the message says "invalid
  // value" instead of "invalid type", and the number must not wrap to a negative one.
  auto big = arg<std::int64_t>({{"id", std::uint64_t(INT64_MAX) + 1}}, "id", "c");
  ASSERT_FALSE(big);
  EXPECT_EQ(big.error,
            prefix("id", "c") + "invalid value: integer `9223372036854775808`, expected i64");
}

TEST(Args, MissingAndNull) {
  // An absent key, an explicit null, null arguments and an array in place of the object count
  // alike as missing.
  for (json args : {json::object(), json{{"id", nullptr}}, json(nullptr), json::array()}) {
    SCOPED_TRACE(args.dump());
    auto r = arg<std::int64_t>(args, "id", "toggle_pin");
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error, prefix("id", "toggle_pin") + "command toggle_pin missing required key id");
    // The outer result tells whether reading worked, the inner optional whether a value was given.
    // A missing key is therefore a success without a value.
    auto o = optional_arg<std::int64_t>(args, "id", "toggle_pin");
    ASSERT_TRUE(o);
    EXPECT_FALSE(o->has_value());
  }
  // Optional excuses only absence: a value of the wrong type is still an error.
  auto wrong =
      optional_arg<std::string>({{"shortcutStr", 5}}, "shortcutStr", "update_paste_queue_shortcut");
  ASSERT_FALSE(wrong);
  EXPECT_EQ(wrong.error, prefix("shortcutStr", "update_paste_queue_shortcut") +
                             "invalid type: integer `5`, expected a string");
  // Keys that were not asked for, such as "extra", are ignored.
  auto given =
      optional_arg<std::string>({{"shortcutStr", "Alt+KeyQ"}, {"extra", 1}}, "shortcutStr", "x");
  EXPECT_EQ(given->value(), "Alt+KeyQ");
}

}  // namespace
}  // namespace corvane::platform
