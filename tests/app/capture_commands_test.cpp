// The capture road's command surface through the dispatcher: names,
// argument decoding, JSON answers, events, watcher memory, write-back,
// pause and image files, on fakes with a real store file.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <set>

#include "app/capture_commands_fixture.h"
#include "app/command_table.h"
#include "app/dispatch.h"
#include "clipboard/capture/baseline.h"
#include "clipboard/capture/kept_clips.h"
#include "clipboard/capture/watcher_memory.h"
#include "clipboard/codecs/data_url.h"
#include "clipboard/codecs/image_hash.h"
#include "clipboard/paste/paste_queue.h"
#include "clipboard/paste/paste_worker.h"
#include "platform/clock.h"
#include "platform/fake/fake_keys.h"
#include "platform/fake/fake_window.h"
#include "platform/synthetic_keys.h"
#include "platform/window.h"

namespace corvane::app::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;
using json = nlohmann::json;
using ms = std::chrono::milliseconds;

// Fills the pixels with varied bytes: byte i is i * 37 + 11 cut to 8 bits, so they run 11, 48, 85
// and on to 233, and then 270 wraps to 14. Alpha varies as well, so a round trip that loses or
// alters it shows up in a comparison.
platform::RgbaImage small_image(std::uint32_t w = 3, std::uint32_t h = 2) {
  platform::RgbaImage img{w, h, {}};
  for (std::uint32_t i = 0; i < w * h * 4; ++i)
    img.rgba.push_back(static_cast<std::uint8_t>(i * 37 + 11));
  return img;
}

// Gives pixels the form in which the commands take and store images, a PNG data URL.
std::string png_url(const platform::RgbaImage& img) {
  auto url = clipboard::image_to_png_data_url(img);
  EXPECT_TRUE(url) << url.error;
  return *url;
}

// A file that is absent reads as an empty string, since the iterator over a stream that failed to
// open is at its end at once.
std::string file_bytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// ---------------------------------------------------------------- dispatch

// Every command of the table, as the pages call them.
constexpr const char* kCommandNames[] = {"get_clips",
                                         "get_clips_by_category",
                                         "get_clip_content",
                                         "get_clip_preview",
                                         "get_clip_stats",
                                         "toggle_pin",
                                         "toggle_save",
                                         "delete_clip",
                                         "clear_all_clips",
                                         "set_clip_timer",
                                         "update_clip_category",
                                         "copy_clip",
                                         "copy_clip_by_id",
                                         "get_clipboard_paused",
                                         "set_clipboard_paused",
                                         "download_image",
                                         "reveal_file",
                                         "get_universal_paste",
                                         "set_universal_paste",
                                         "get_queue_items",
                                         "clear_queue",
                                         "open_clipboard_popup",
                                         "expand_popup_panel",
                                         "prepare_popup_at_cursor",
                                         "fit_control_height",
                                         "show_settings_window",
                                         "get_titlebar_metrics",
                                         "get_shortcut",
                                         "update_shortcut",
                                         "get_paste_queue_shortcut",
                                         "update_paste_queue_shortcut",
                                         "get_notch_island",
                                         "set_notch_island",
                                         "get_notch_metrics",
                                         "notch_restore_focus",
                                         "notch_open",
                                         "get_notch_queue",
                                         "get_notch_snapshot",
                                         "get_notch_timers",
                                         "get_notch_thumb",
                                         "notch_copy_clip",
                                         "get_available_update",
                                         "check_app_update",
                                         "install_app_update"};

// Compares the table with the list above in both directions, so a command added or removed on one
// side only is named in the failure. The sets also supply the sorted ranges that set_difference
// needs.
TEST_F(CaptureCommandsTest, TheTableHoldsExactlyTheProgramsCommands) {
  std::set<std::string> want(std::begin(kCommandNames), std::end(kCommandNames));
  std::set<std::string> have;
  for (const auto& spec : command_table()) {
    have.emplace(spec.name);
    // The bounds are the shortest and longest names in the list: copy_clip has 9 characters and
    // update_paste_queue_shortcut has 27.
    EXPECT_GE(spec.name.size(), 9u) << spec.name;
    EXPECT_LE(spec.name.size(), 27u) << spec.name;
    // Compared by address: if a name stood in the table twice, the lookup would return one entry
    // and the check would fail for the other.
    EXPECT_EQ(find_command(spec.name), &spec);
  }
  std::vector<std::string> extra;
  std::set_difference(have.begin(), have.end(), want.begin(), want.end(),
                      std::back_inserter(extra));
  EXPECT_THAT(extra, ::testing::IsEmpty());
  std::vector<std::string> missing;
  std::set_difference(want.begin(), want.end(), have.begin(), have.end(),
                      std::back_inserter(missing));
  EXPECT_THAT(missing, ::testing::IsEmpty());
}

TEST_F(CaptureCommandsTest, TitlebarMetricsAnswersNull) {
  // call names main as the calling window, so a fake window is registered under that label. It is
  // removed before the checks, so it is gone even when they fail.
  platform::fake::add_fake_window("main");
  Answer a = call("get_titlebar_metrics");
  platform::remove_window("main");
  EXPECT_TRUE(a.ok) << a.value.dump();
  EXPECT_TRUE(a.value.is_null());
}

// Near misses of real names: other case, a character more or less, a stray space, a dash for an
// underscore, and the empty name. Matching has to be exact, and a name that is not taken must
// leave no answer, clip or event behind.
TEST_F(CaptureCommandsTest, NamesOutsideTheTableAreLeftToTheFramework) {
  for (const char* name :
       {"Get_clips", "GET_CLIPS", "get_clips_", "get_clipss", "get_clip", "copy_clip ",
        " copy_clip", "delete-clip", "", "x", "update_paste_queue_shortcutX"}) {
    Answer a = call(name);
    EXPECT_FALSE(a.handled) << name;
    EXPECT_FALSE(a.answered) << name << ": the call is left to the framework";
  }
  EXPECT_EQ(clip_count(), 0);
  EXPECT_TRUE(app_.emitted.empty());
}

TEST_F(CaptureCommandsTest, AsyncCommandsAnswerFromTheirTaskAndUiCommandsAtOnce) {
  // The fake app now keeps spawned tasks instead of running them, so an answer can come only from
  // code that ran on the calling thread.
  app_.queue_spawned = true;
  const json image = {{"content", png_url(small_image())}, {"filename", "a.png"}};
  for (auto [name, args] :
       {std::pair{"get_clips", json::object()}, std::pair{"get_clip_stats", json::object()},
        std::pair{"download_image", image}}) {
    Answer a = call(name, args);
    EXPECT_TRUE(a.handled);
    EXPECT_FALSE(a.answered) << name << " must not run on the calling thread";
  }
  EXPECT_EQ(app_.spawned.size(), 3u);
  // Answered while the three tasks are still waiting, so this command does not go through a task.
  Answer ui = call("get_clipboard_paused");
  EXPECT_TRUE(ui.answered);
  EXPECT_EQ(ui.value, json(false));
}

// --------------------------------------------------------- argument errors

TEST_F(CaptureCommandsTest, MistypedOrMissingArgumentsRejectAndChangeNothing) {
  // A clip and a stored setting give the rejected calls something they could damage; the checks
  // after the loop look at both.
  const std::int64_t id = insert_clip("keep me");
  exec("INSERT OR REPLACE INTO settings (key, value) VALUES ('universal_paste', 'false')");
  // key is the argument the error text has to name, in the spelling that pages use.
  struct Case {
    const char* command;
    json args;
    const char* key;
  };
  // Values close to valid ones must not be converted: 5.5 and 60.5 are not rounded, 1 does not
  // pass for true, the text of a real id does not pass for a number, and 1.0e30, far beyond 64
  // bits, is not cut to fit.
  const Case cases[] = {
      {"toggle_pin", {{"id", "5"}}, "id"},
      {"toggle_pin", {{"id", 5.5}}, "id"},
      {"toggle_pin", json::object(), "id"},
      {"toggle_pin", {{"id", nullptr}}, "id"},
      {"toggle_save", {{"id", true}}, "id"},
      {"delete_clip", {{"id", std::to_string(id)}}, "id"},
      {"set_clip_timer", {{"id", id}, {"durationSecs", "60"}}, "durationSecs"},
      {"set_clip_timer", {{"id", id}, {"durationSecs", 60.5}}, "durationSecs"},
      {"update_clip_category", {{"id", id}}, "category"},
      {"set_universal_paste", {{"enable", "true"}}, "enable"},
      {"set_clipboard_paused", {{"paused", "true"}}, "paused"},
      {"set_clipboard_paused", {{"paused", 1}}, "paused"},
      {"copy_clip", {{"content", 5}}, "content"},
      {"copy_clip_by_id", {{"id", "1"}}, "id"},
      {"download_image", {{"content", png_url(small_image())}}, "filename"},
      {"get_clip_content", {{"id", 1.0e30}}, "id"},
  };
  // A wrong type, null and a missing key share this wording, so one pattern built from key and
  // command serves for all rows.
  for (const auto& c : cases) {
    const std::string text = rejection(c.command, c.args);
    EXPECT_THAT(text, HasSubstr(std::string("invalid args `") + c.key + "` for command `" +
                                c.command + "`"))
        << c.args.dump();
  }
  EXPECT_THAT(rejection("toggle_pin"), HasSubstr("missing required key id"));
  EXPECT_EQ(clip_count(), 1);
  // Puts four columns into one text: pinned 0, saved 0, the category text and a dash for no expiry
  // give 00text-.
  EXPECT_EQ(
      query_text("SELECT pinned || saved || category || coalesce(expires_at, '-') FROM clips"),
      "00text-");
  EXPECT_EQ(query_text("SELECT value FROM settings WHERE key = 'universal_paste'"), "false");
  EXPECT_FALSE(clipboard::paused_flag.load());
  EXPECT_EQ(board_.calls(platform::fake::ClipboardOp::set_text), 0);
  EXPECT_TRUE(std::filesystem::is_empty(root / "Downloads"));
  EXPECT_TRUE(app_.emitted.empty());
}

TEST_F(CaptureCommandsTest, ExtraKeysAreIgnored) {
  const std::int64_t id = insert_clip("a");
  // Id differs from id only by case and holds a text, so the call would fail if keys were matched
  // without regard to case.
  Answer a = call("toggle_pin", {{"id", id}, {"Id", "x"}, {"extra", {1, 2}}});
  EXPECT_TRUE(a.ok) << a.value.dump();
  EXPECT_EQ(query_text("SELECT pinned FROM clips"), "1");
}

// --------------------------------------------------------------- answers

TEST_F(CaptureCommandsTest, AListLimitAnswersItsHead) {
  for (const char* text : {"oldest", "middle", "newest"}) insert_clip(text);
  // Sets the creation times apart, as the three inserts could fall in the same second. Ids 1, 2
  // and 3 become 3, 2 and 1 minutes old, which makes the last insert the newest.
  exec("UPDATE clips SET created_at = datetime('now', '-' || (4 - id) || ' minutes')");
  // A limit of 0 or below gives an empty list, null counts as no limit, and a limit above the
  // number of clips gives them all.
  const struct {
    json args;
    std::vector<std::string> texts;
  } cases[] = {
      {json::object(), {"newest", "middle", "oldest"}},
      {{{"limit", 2}}, {"newest", "middle"}},
      {{{"limit", 0}}, {}},
      {{{"limit", -5}}, {}},
      {{{"limit", nullptr}}, {"newest", "middle", "oldest"}},
      {{{"limit", 1 << 30}}, {"newest", "middle", "oldest"}},
  };
  for (const auto& c : cases) {
    Answer list = call("get_clips", c.args);
    ASSERT_TRUE(list.ok) << c.args.dump() << " " << list.value.dump();
    std::vector<std::string> texts;
    for (const auto& row : list.value) texts.push_back(row[0].get<std::string>());
    EXPECT_EQ(texts, c.texts) << c.args.dump();
  }
  EXPECT_FALSE(call("get_clips", {{"limit", "two"}}).ok);
}

// Plays a page that keeps its list between asks and sends back the revision it was last given.
// Changes come from this connection, from a second one and from the passing of time, and after
// each the list built up by the page must match what is expected of the store.
TEST_F(CaptureCommandsTest, AListSinceItsRevisionIsLeftOutUntilTheStoreChanges) {
  const std::int64_t first = insert_clip("first");
  // Another connection to the same file: another process writing the store.
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open((dir_ / "corvane.db").string().c_str(), &other), SQLITE_OK);
  // Writes past the program's own connection, so the commands can learn of the change only from
  // the database file.
  const auto other_inserts = [&] {
    ASSERT_EQ(sqlite3_exec(other, "INSERT INTO clips (content, category) VALUES ('theirs', 'text')",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
  };
  const auto texts = [](const json& clips) {
    std::vector<std::string> out;
    for (const auto& row : clips) out.push_back(row[0].get<std::string>());
    return out;
  };
  // The list as a page holds it: a whole list replaces it, changes are applied
  // to it by the order they give.
  std::string revision;
  // held lives on from step to step, and forms gets one entry per ask that tells how the answer
  // came.
  json held = json::array();
  std::vector<std::string> forms;
  // Asks with the revision of the last answer and brings held up to date from the reply, which is
  // either changes with an order, a whole list, or no clips at all. Returns the list after the
  // update, or null when nothing has changed.
  const auto since = [&](json extra = json::object()) -> json {
    extra["since"] = revision;
    Answer a = call("get_clips", extra);
    EXPECT_TRUE(a.ok && a.value.is_object()) << a.value.dump();
    // Taken over from every answer, so the next ask is measured from this one and not from the
    // first.
    revision = a.value.value("revision", "");
    if (a.value.contains("order")) {
      // Counts the rows sent. When a clip only disappears, as after its timer, the order gets
      // shorter and no row has to be sent, which gives changes:0.
      forms.push_back("changes:" + std::to_string(a.value["changed"].size()));
      // Lays the changed rows over the held ones by id, which is column 3. The order then does two
      // jobs: it sorts the rows and drops those it does not name.
      std::map<std::int64_t, json> rows;
      for (const auto& row : held) rows[row[3].get<std::int64_t>()] = row;
      for (const auto& row : a.value["changed"]) rows[row[3].get<std::int64_t>()] = row;
      json next = json::array();
      for (const auto& id : a.value["order"]) {
        EXPECT_TRUE(rows.contains(id.get<std::int64_t>())) << "an id neither held nor sent";
        next.push_back(rows[id.get<std::int64_t>()]);
      }
      return held = next;
    }
    const json clips = a.value.value("clips", json());
    // A missing clips key reads as null and means unchanged; a whole list is an array even when it
    // is empty, so the two cannot be confused.
    forms.push_back(clips.is_null() ? "unchanged" : "whole");
    if (clips.is_array()) held = clips;
    return clips;
  };
  // Every step makes its change, if it has one, and asks once. The steps depend on their order,
  // since each list builds on the clips and the revision left by the steps before.
  const struct {
    const char* what;
    std::function<void()> change;
    std::optional<std::vector<std::string>> listed;  // none: left out
  } steps[] = {
      {"a first ask", [] {}, std::vector<std::string>{"first"}},
      {"nothing changed", [] {}, std::nullopt},
      {"still nothing", [] {}, std::nullopt},
      {"our insert", [&] { insert_clip("second"); }, std::vector<std::string>{"second", "first"}},
      {"a pin",
       [&] {
         // A pinned clip moves to the front, so first stays ahead of newer clips from here until
         // it expires.
         ASSERT_TRUE(call("toggle_pin", {{"id", first}}).ok);
       },
       std::vector<std::string>{"first", "second"}},
      {"another process", other_inserts, std::vector<std::string>{"first", "theirs", "second"}},
      {"a timer set",
       [&] {
         // The expiry is part of the row, so setting it counts as a change although the order of
         // the list stays the same.
         call("set_clip_timer", {{"id", first}, {"durationSecs", 60}});
       },
       std::vector<std::string>{"first", "theirs", "second"}},
      {"before it runs out", [&] { clock_.advance(std::chrono::seconds(30)); }, std::nullopt},
      {"it ran out", [&] { clock_.advance(std::chrono::seconds(31)); },
       std::vector<std::string>{"theirs", "second"}},
      {"after the purge", [] {}, std::nullopt},
  };
  // The clock moves by 30 and then by 31 seconds, 61 in all, so the 60-second timer runs out
  // between two asks without any command touching the clip.
  for (const auto& step : steps) {
    step.change();
    json clips = since();
    if (step.listed) {
      ASSERT_TRUE(clips.is_array()) << step.what << ": " << clips.dump();
      EXPECT_EQ(texts(clips), *step.listed) << step.what;
    } else {
      EXPECT_TRUE(clips.is_null()) << step.what << ": " << clips.dump();
    }
    EXPECT_FALSE(revision.empty()) << step.what;
  }
  sqlite3_close(other);
  // Only the first answer carries the whole list; every change after it
  // crosses as what changed.
  EXPECT_EQ(forms, (std::vector<std::string>{"whole", "unchanged", "unchanged", "changes:1",
                                             "changes:1", "changes:1", "changes:1", "unchanged",
                                             "changes:0", "unchanged"}));

  // A limit still cuts a list that is sent; without `since` the answer is the list.
  const std::string kept = revision;
  // A revision that was never given out still gets a list, here cut to one row by the limit. The
  // answer carries the same revision as before, because the store has not changed.
  revision = "not a revision";
  EXPECT_EQ(texts(since({{"limit", 1}})), std::vector<std::string>{"theirs"});
  EXPECT_EQ(revision, kept);
  Answer plain = call("get_clips", {{"since", nullptr}});
  ASSERT_TRUE(plain.ok && plain.value.is_array()) << plain.value.dump();
  EXPECT_EQ(texts(plain.value), (std::vector<std::string>{"theirs", "second"}));
  EXPECT_FALSE(call("get_clips", {{"since", 7}}).ok);
}

TEST_F(CaptureCommandsTest, ListsAndStatisticsAnswerAsJsonArrays) {
  const std::int64_t text_id = insert_clip("hello", "text");
  // Makes the text clip a minute older, so the image inserted next heads the list. The expiry is
  // still ahead of the clock and leaves the clip listed.
  exec("UPDATE clips SET created_at = datetime('now', '-1 minute'), expires_at = 4102444800");
  const std::string url = png_url(small_image());
  const std::int64_t image_id = insert_clip(url, "image");
  Answer list = call("get_clips");
  ASSERT_TRUE(list.ok) << list.value.dump();
  ASSERT_TRUE(list.value.is_array());
  ASSERT_EQ(list.value.size(), 2u);
  // A row is an array of seven columns read by position: content, category, a text, the id, two
  // flags that are 0 here, and the expiry or null. Moving a column would break each reader of the
  // list.
  for (const auto& row : list.value) {
    ASSERT_TRUE(row.is_array()) << row.dump();
    ASSERT_EQ(row.size(), 7u);
    EXPECT_TRUE(row[2].is_string());
    EXPECT_TRUE(row[3].is_number_integer());
    EXPECT_EQ(row[4], json(0));
    EXPECT_EQ(row[5], json(0));
  }
  EXPECT_TRUE(list.value[0][6].is_null());
  EXPECT_EQ(list.value[1][6], json(4102444800));
  const json& newest = list.value[0];
  // In a list an image is represented by a marker that ends in the length of its data URL, so the
  // pixels do not cross with every list. get_clip_content below returns the whole URL.
  EXPECT_EQ(newest[0], json("__corvane_image__:" + std::to_string(url.size())));
  EXPECT_EQ(newest[1], json("image"));
  EXPECT_EQ(newest[3], json(image_id));
  EXPECT_EQ(list.value[1][0], json("hello"));
  EXPECT_EQ(list.value[1][3], json(text_id));

  Answer by_cat = call("get_clips_by_category", {{"category", "text"}});
  ASSERT_TRUE(by_cat.ok);
  ASSERT_EQ(by_cat.value.size(), 1u);
  EXPECT_EQ(by_cat.value[0][0], json("hello"));

  Answer content = call("get_clip_content", {{"id", image_id}});
  EXPECT_EQ(content.value, json(url));
  EXPECT_EQ(call("get_clip_stats").value, json::parse("[2,2]"));
  EXPECT_EQ(rejection("get_clip_content", {{"id", 999}}), "Query returned no rows");
}

// ------------------------------------------------- clip-history commands

TEST_F(CaptureCommandsTest, ChangingCommandsAnswerNullAndAnnounceEvenForMissingIds) {
  const std::int64_t id = insert_clip("a");
  struct Case {
    const char* command;
    json args;
  };
  // 999 is the id of no clip. The calls that use it must succeed and announce a change just like
  // those for the real clip.
  const Case cases[] = {
      {"toggle_pin", {{"id", id}}},
      {"toggle_save", {{"id", id}}},
      {"update_clip_category", {{"id", id}, {"category", ""}}},
      {"set_clip_timer", {{"id", id}, {"durationSecs", 30}}},
      {"toggle_pin", {{"id", 999}}},
      {"toggle_save", {{"id", 999}}},
      {"update_clip_category", {{"id", 999}, {"category", "mine"}}},
      {"set_clip_timer", {{"id", 999}}},
      {"delete_clip", {{"id", 999}}},
  };
  std::size_t expected = 0;
  for (const auto& c : cases) {
    Answer a = call(c.command, c.args);
    EXPECT_TRUE(a.ok) << c.command << " " << a.value.dump();
    EXPECT_TRUE(a.value.is_null());
    // Raises expected once per case, and the check of garbage requests below reads the raised
    // number, so the two must stay in this order.
    EXPECT_EQ(events("clips-changed"), ++expected) << c.command;
    // The pages drop the list they held: the engine is to collect it.
    EXPECT_EQ(app_.garbage_requests, static_cast<int>(expected)) << c.command;
  }
  // One toggle each turned pinned and saved to 1 and the category was set to the empty text, which
  // gives 11[]. The calls for id 999 left this row alone.
  EXPECT_EQ(query_text("SELECT pinned || saved || '[' || category || ']' FROM clips"), "11[]");
  EXPECT_TRUE(app_.emitted.back().payload.is_null());
}

TEST_F(CaptureCommandsTest, ClipTimerDurations) {
  const std::int64_t id = insert_clip("t");
  // The clock is scripted, so the second read here is still the current one when the commands add
  // their durations to it.
  const long long now = platform::unix_seconds_now();
  struct Case {
    const char* what;
    json args;
    std::optional<std::string> stored;
  };
  // Durations near the largest 64-bit number must not overflow. max - now + 1 is the smallest
  // duration whose sum with now passes max, by exactly one, and max itself is stored in its place.
  const auto max = std::numeric_limits<std::int64_t>::max();
  // Each row that clears the timer follows one that sets it, so a null expiry is the work of that
  // call and not left over from before.
  const Case cases[] = {
      {"60", {{"id", id}, {"durationSecs", 60}}, std::to_string(now + 60)},
      {"absent", {{"id", id}}, std::nullopt},
      {"1", {{"id", id}, {"durationSecs", 1}}, std::to_string(now + 1)},
      {"null", {{"id", id}, {"durationSecs", nullptr}}, std::nullopt},
      {"60 again", {{"id", id}, {"durationSecs", 60}}, std::to_string(now + 60)},
      {"0", {{"id", id}, {"durationSecs", 0}}, std::nullopt},
      {"60 once more", {{"id", id}, {"durationSecs", 60}}, std::to_string(now + 60)},
      {"negative", {{"id", id}, {"durationSecs", -5}}, std::nullopt},
      {"huge", {{"id", id}, {"durationSecs", max}}, std::to_string(max)},
      {"huge minus now", {{"id", id}, {"durationSecs", max - now + 1}}, std::to_string(max)},
  };
  for (const auto& c : cases) {
    Answer a = call("set_clip_timer", c.args);
    EXPECT_TRUE(a.ok) << c.what << ": " << a.value.dump();
    EXPECT_EQ(query_text("SELECT expires_at FROM clips"), c.stored) << c.what;
  }
  // A clip whose timer ran out is gone from the next list.
  call("set_clip_timer", {{"id", id}, {"durationSecs", 60}});
  // One second more than the timer's 60. get_clips itself has to leave the clip out, with no
  // delete command in between.
  clock_.advance(std::chrono::seconds(61));
  EXPECT_EQ(call("get_clips").value, json::array());
}

TEST_F(CaptureCommandsTest, DeleteRecordsTheClipboardSequenceAndImage) {
  using namespace clipboard;
  // A hash as left by an earlier deletion, which shows whether the next one overwrites it.
  deleted_image_hash().set(42u);
  board_.hold_text("on the board");
  board_.set_sequence(77);
  ASSERT_TRUE(call("delete_clip", {{"id", insert_clip("a")}}).ok);
  EXPECT_EQ(deleted_seq().get(), 77u);
  EXPECT_EQ(deleted_image_hash().get(), 42u) << "no image on the board keeps the earlier hash";

  // Puts an image and sequence number 0 on the board together: the hash has to be recorded while
  // the number is not, so neither record may depend on the other.
  const auto img = small_image(4, 4);
  board_.hold_image(img);
  board_.set_sequence(0);
  ASSERT_TRUE(call("delete_clip", {{"id", insert_clip("b")}}).ok);
  EXPECT_EQ(deleted_seq().get(), 77u) << "sequence number 0 leaves the record alone";
  EXPECT_EQ(deleted_image_hash().get(), image_hash(img.rgba));
  EXPECT_EQ(events("clips-changed"), 2u);
  EXPECT_EQ(clip_count(), 0);
}

TEST_F(CaptureCommandsTest, ClearForgetsWhatWasSeenAndWrittenOnly) {
  using namespace clipboard;
  insert_clip("a");
  // Marks the clip as pinned and saved to show that a clear spares neither.
  exec("UPDATE clips SET pinned = 1, saved = 1");
  // The board and last_seen_seq agree on 5, so the poll further down finds nothing new. The other
  // records get values of their own, which tells exactly which of them the clear and the poll
  // touch.
  board_.set_sequence(5);
  last_seen_seq().set(5);
  deleted_seq().set(6);
  last_seen_text().set("seen");
  written_text().set("written");
  last_seen_image_hash().set(7);
  written_image_hash().set(8u);
  deleted_image_hash().set(9u);
  Answer a = call("clear_all_clips");
  EXPECT_TRUE(a.ok && a.value.is_null());
  EXPECT_EQ(clip_count(), 0);
  EXPECT_EQ(last_seen_text().get(), "");
  EXPECT_EQ(last_seen_image_hash().get(), 0u);
  EXPECT_EQ(written_text().get(), "written") << "kept until the watcher has looked";
  EXPECT_EQ(written_image_hash().get(), 8u);
  poll();  // the clipboard has not moved: the watcher's look finds nothing new
  EXPECT_EQ(written_text().get(), "");
  EXPECT_EQ(written_image_hash().get(), std::nullopt);
  // The two sequence numbers and the deleted image's hash outlive both the clear and the poll.
  EXPECT_EQ(last_seen_seq().get(), 5u);
  EXPECT_EQ(deleted_seq().get(), 6u);
  EXPECT_EQ(deleted_image_hash().get(), 9u);
  EXPECT_EQ(events("clips-changed"), 1u);
  EXPECT_EQ(call("get_clip_stats").value, json::parse("[0,0]"));
  // Ids are never reused.
  EXPECT_GT(insert_clip("b"), 1);
}

// A clear never brings back what the program itself put on the clipboard
// just before it, whenever the watcher comes to look at that write.
TEST_F(CaptureCommandsTest, ClearBeforeTheWatcherSeesOurWriteKeepsItOut) {
  using namespace clipboard;
  // Takes the key presses of the paste-queue case. It is a local object, so the pointer to it is
  // withdrawn again at the end of the test.
  platform::fake::FakeKeys keys;
  platform::set_synthetic_keys(&keys);
  const platform::RgbaImage image = small_image(5, 4);
  // Each write_and_clear leaves the program's own content on the clipboard and the store empty;
  // the loop then lets the watcher look and expects no clip.
  struct Case {
    const char* name;
    std::function<void()> write_and_clear;
  };
  const Case cases[] = {
      {"a pick cleared after the self-write hold, before the next poll",
       [&] {
         ASSERT_TRUE(call("copy_clip", {{"content", "picked"}}).ok);
         // Once the flag is cleared it no longer holds the watcher back, so the next poll has to
         // recognize the content by the written records.
         await_self_write_cleared();
         ASSERT_TRUE(call("clear_all_clips").ok);
       }},
      {"a pick cleared within the self-write hold",
       [&] {
         ASSERT_TRUE(call("copy_clip", {{"content", "picked"}}).ok);
         ASSERT_TRUE(call("clear_all_clips").ok);
         poll(2);  // held while the flag is set
         await_self_write_cleared();
       }},
      {"an image pick cleared after the hold",
       [&] {
         ASSERT_TRUE(call("copy_clip", {{"content", png_url(image)}}).ok);
         await_self_write_cleared();
         ASSERT_TRUE(call("clear_all_clips").ok);
       }},
      {"a clear in the middle of a paste-queue step",
       [&] {
         // on_send runs when the queue step sends its keys, that is after the step has begun and
         // before it has finished, and the clear is placed at that point.
         push_paste_queue("queued");
         keys.on_send = [&] {
           keys.on_send = nullptr;
           ASSERT_TRUE(call("clear_all_clips").ok);
         };
         paste_next_in_queue(app_);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case starts with an empty clipboard and blank watcher memory, so records from the case
    // before can neither hide a capture nor cause one.
    board_.clear();
    reset_watcher_memory();
    reset_clipboard_baseline();
    enqueued_.clear();
    c.write_and_clear();
    // Polls on both sides of the jump in time: the first three meet the write soon after it was
    // made, the last two when checks against quick repeats have lapsed and cannot be what keeps it
    // out.
    poll(3);
    clock_.advance(std::chrono::seconds(2));  // past every repeat window
    poll(2);
    EXPECT_EQ(clip_count(), 0);
    EXPECT_TRUE(enqueued_.empty());
    EXPECT_EQ(written_text().get(), "");
    EXPECT_EQ(written_image_hash().get(), std::nullopt) << "forgotten once seen";
  }
  platform::set_synthetic_keys(nullptr);
}

TEST_F(CaptureCommandsTest, ClearForgetsClipsHeldBackForALockedStore) {
  using namespace clipboard;
  {
    // Holds the store locked for the length of this block, so the copied texts cannot be written
    // and are kept in memory for later.
    clipboard::LockedStore lock(dir_ / "corvane.db");
    copy("first held back");
    poll();
    copy("second held back");
    poll();
    ASSERT_EQ(kept_clip_count(), 2u);
  }
  ASSERT_TRUE(call("clear_all_clips").ok);
  EXPECT_EQ(kept_clip_count(), 0u);
  // The store is free again, so a clip still held back would be written by one of these polls.
  poll(3);
  EXPECT_EQ(clip_count(), 0);
  EXPECT_TRUE(enqueued_.empty());
  // Shows that the clear dropped only what was waiting: the next copy is captured as usual.
  copy("after the clear");
  poll();
  EXPECT_EQ(clip_count(), 1);
}

TEST_F(CaptureCommandsTest, StoreFailuresAnswerFixedTextsWithoutEventsOrMemoryChanges) {
  using namespace clipboard;
  const std::int64_t id = insert_clip("a");
  // The triggers abort every delete and update on clips with the message nope, while inserts and
  // reads go on working. That makes the commands fail inside SQLite with the store still open.
  exec(
      "CREATE TRIGGER no_delete BEFORE DELETE ON clips BEGIN SELECT RAISE(ABORT, 'nope'); END;"
      "CREATE TRIGGER no_update BEFORE UPDATE ON clips BEGIN SELECT RAISE(ABORT, 'nope'); END;");
  // A delete that succeeded would record both this image and sequence number 50. After the failed
  // one, both records must still have their initial values.
  board_.hold_image(small_image());
  board_.set_sequence(50);
  last_seen_text().set("seen");
  EXPECT_EQ(rejection("delete_clip", {{"id", id}}), "failed to delete clip");
  EXPECT_EQ(rejection("clear_all_clips"), "failed to clear clips");
  EXPECT_EQ(rejection("update_clip_category", {{"id", id}, {"category", "x"}}),
            "failed to update clip category");
  // These two commands pass on the text from SQLite, unlike the three above, which answer with a
  // fixed text.
  EXPECT_THAT(rejection("toggle_pin", {{"id", id}}), HasSubstr("nope"));
  EXPECT_THAT(rejection("set_clip_timer", {{"id", id}, {"durationSecs", 5}}), HasSubstr("nope"));
  EXPECT_EQ(deleted_seq().get(), 0u);
  EXPECT_EQ(deleted_image_hash().get(), std::nullopt);
  EXPECT_EQ(last_seen_text().get(), "seen");
  EXPECT_EQ(events("clips-changed"), 0u);
  EXPECT_EQ(clip_count(), 1);
}

// ------------------------------------------------------------ write-back

TEST_F(CaptureCommandsTest, CopyClipWritesTextAndRecordsIt) {
  using namespace clipboard;
  // A hash from an earlier image write, which the text write has to remove so that only the new
  // text counts as written by the program.
  written_image_hash().set(3u);
  // Blanks and line breaks at the ends have to reach the clipboard and the record unchanged.
  const std::string content = "  two lines\n  untrimmed ";
  Answer a = call("copy_clip", {{"content", content}});
  EXPECT_TRUE(a.ok && a.value.is_null()) << a.value.dump();
  EXPECT_EQ(board_.text(), content);
  EXPECT_EQ(board_.image(), std::nullopt);
  EXPECT_EQ(written_text().get(), content);
  EXPECT_EQ(written_image_hash().get(), std::nullopt);
  EXPECT_EQ(board_.calls(platform::fake::ClipboardOp::set_text), 1);
  // Writing back is not a capture: no clip is stored and no event is sent.
  EXPECT_EQ(clip_count(), 0);
  EXPECT_TRUE(app_.emitted.empty());
}

TEST_F(CaptureCommandsTest, CopyClipWritesAnImageDataUrlAsPixels) {
  using namespace clipboard;
  const auto img = small_image(5, 3);
  // The blanks around the data URL must not keep it from being taken as an image. The pixels come
  // from the URL, while written_text keeps the content as it was given, blanks included.
  const std::string content = "  " + png_url(img) + "\n";
  Answer a = call("copy_clip", {{"content", content}});
  ASSERT_TRUE(a.ok) << a.value.dump();
  auto written = board_.image();
  ASSERT_TRUE(written);
  EXPECT_EQ(written->width, 5u);
  EXPECT_EQ(written->height, 3u);
  // PNG loses nothing, so the pixels have to come back byte for byte, alpha included.
  EXPECT_EQ(written->rgba, img.rgba);
  EXPECT_EQ(written_image_hash().get(), image_hash(img.rgba));
  EXPECT_EQ(written_text().get(), content);
  EXPECT_EQ(board_.calls(platform::fake::ClipboardOp::set_text), 0);
}

TEST_F(CaptureCommandsTest, CopyClipRetriesFiveTimesWithGrowingSleeps) {
  using namespace clipboard;
  using platform::fake::ClipboardOp;
  struct Case {
    const char* what;
    std::string content;
    ClipboardOp op;
    int failures;
    std::string error;  // empty: success
  };
  const std::string url = png_url(small_image());
  const Case cases[] = {
      {"text, fourth retry works", "text", ClipboardOp::set_text, 4, ""},
      {"text, all fail", "text", ClipboardOp::set_text, 5,
       "Failed to set text clipboard data: busy 5"},
      {"image, first retry works", url, ClipboardOp::set_image, 1, ""},
      {"image, all fail", url, ClipboardOp::set_image, 7,
       "Failed to set image clipboard data: busy 7"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    written_text().set("before");
    // Emptied for each case, so a copy that fails can be shown to have left nothing on the
    // clipboard.
    board_.clear();
    board_.fail_next(c.op, c.failures, "busy " + std::to_string(c.failures));
    clock_.clear_sleeps();
    // Calls are counted from here on, so those of earlier cases do not enter the result.
    const int calls_before = board_.calls(c.op);
    Answer a = call("copy_clip", {{"content", c.content}});
    // The hold sleeps on the same scripted clock, so the list of sleeps is complete only when the
    // flag has been cleared.
    await_self_write_cleared();
    // One attempt more than there are failures, but at most five: 1 failure makes 2 attempts, 4
    // make 5, and 7 still make 5.
    const int attempts = std::min(c.failures + 1, 5);
    EXPECT_EQ(board_.calls(c.op) - calls_before, attempts);
    std::vector<ms> expected;
    // The sleep after failure n lasts n * 20 ms. One failure gives 20, four give 20, 40, 60 and
    // 80, and five or more add 100, so the last failed attempt is followed by a sleep as well.
    for (int i = 0; i < std::min(c.failures, 5); ++i) expected.push_back(ms((i + 1) * 20));
    expected.push_back(ms(120));  // the self-write hold, after the attempts
    EXPECT_EQ(clock_.sleeps(), expected);
    if (c.error.empty()) {
      EXPECT_TRUE(a.ok) << a.value.dump();
    } else {
      EXPECT_EQ(a.value, json(c.error));
      EXPECT_FALSE(a.ok);
      EXPECT_EQ(board_.text(), std::nullopt);
      EXPECT_EQ(board_.image(), std::nullopt);
    }
    // The records name the clip whether or not it reached the clipboard.
    EXPECT_EQ(written_text().get(), c.content);
    // A text write removes the image record and an image write sets it, on success and on failure
    // alike.
    if (c.op == ClipboardOp::set_text)
      EXPECT_EQ(written_image_hash().get(), std::nullopt);
    else
      EXPECT_EQ(written_image_hash().get(), image_hash(small_image().rgba));
    EXPECT_FALSE(self_write_flag.load());
  }
  // The last case asked for 7 failures and used up 5, so the count is set back to 0 for both
  // operations.
  board_.fail_next(ClipboardOp::set_text, 0);
  board_.fail_next(ClipboardOp::set_image, 0);
}

TEST_F(CaptureCommandsTest, CopyClipDecodeFailuresLeaveRecordsAndClipboardAlone) {
  using namespace clipboard;
  struct Case {
    const char* content;
    const char* starts;
  };
  // The first two fail in base64, one through characters outside its alphabet and one through the
  // missing padding. The third gets past base64 and fails when its bytes are read as an image,
  // whatever type the URL names.
  const Case cases[] = {
      {"data:image/png;base64,@@@@", "Failed to decode base64 image data: "},
      {"data:image/png;base64,aGk", "Failed to decode base64 image data: Invalid padding"},
      {"data:text/plain;base64,aGVsbG8=", "Failed to load image from memory: "},
  };
  for (const auto& c : cases) {
    // Filled again for every case, so a record changed by one failure cannot spoil the check of
    // the next.
    written_text().set("before");
    written_image_hash().set(11u);
    EXPECT_THAT(rejection("copy_clip", {{"content", c.content}}), StartsWith(c.starts))
        << c.content;
    // If the failed call began a self-write hold, that hold has to end before the next case
    // starts.
    await_self_write_cleared();
    EXPECT_EQ(written_text().get(), "before");
    EXPECT_EQ(written_image_hash().get(), 11u);
  }
  EXPECT_EQ(board_.calls(platform::fake::ClipboardOp::set_image), 0);
  EXPECT_EQ(board_.calls(platform::fake::ClipboardOp::set_text), 0);
}

TEST_F(CaptureCommandsTest, CopyClipByIdCopiesStoredContentAndMissingIdsTouchNothing) {
  using namespace clipboard;
  const std::int64_t id = insert_clip("stored text");
  // No clip has the id after the newest one. The lookup has to fail before the self-write flag is
  // raised or a record is changed, or the watcher would be held back for a write that never comes.
  EXPECT_EQ(rejection("copy_clip_by_id", {{"id", id + 1}}), "Query returned no rows");
  EXPECT_FALSE(self_write_flag.load());
  EXPECT_EQ(clock_.sleeps(), std::vector<ms>{}) << "no timer was started";
  EXPECT_EQ(board_.calls(platform::fake::ClipboardOp::set_text), 0);
  EXPECT_EQ(written_text().get(), "");

  ASSERT_TRUE(call("copy_clip_by_id", {{"id", id}}).ok);
  EXPECT_EQ(board_.text(), "stored text");
  EXPECT_EQ(written_text().get(), "stored text");
}

// ----------------------------------------------------------------- pause

TEST_F(CaptureCommandsTest, PauseAndResumeSendBothEventsAndResumeTakesTheBaseline) {
  using namespace clipboard;
  // The watcher has not seen this content, so a baseline shows as last_seen_text and last_seen_seq
  // taking over this text and 300.
  board_.hold_text("copied meanwhile");
  board_.set_sequence(300);
  struct Step {
    bool paused;
    bool baseline;  // the board's content becomes what was seen
  };
  // Both states are set twice in a row. Only the real change from paused to running takes the
  // baseline; a repeated resume leaves the records alone, so it cannot swallow a copy the watcher
  // has yet to see.
  const Step steps[] = {{true, false}, {true, false}, {false, true}, {false, false}};
  for (const auto& s : steps) {
    // Set back before every step, so a baseline taken in one step cannot pass for one in the next.
    last_seen_text().set("old");
    last_seen_seq().set(1);
    app_.emitted.clear();
    Answer a = call("set_clipboard_paused", {{"paused", s.paused}});
    EXPECT_EQ(a.value, json(s.paused));
    EXPECT_EQ(paused_flag.load(), s.paused);
    EXPECT_EQ(call("get_clipboard_paused").value, json(s.paused));
    EXPECT_EQ(query_text("SELECT value FROM settings WHERE key = 'clipboard_paused'"),
              s.paused ? "true" : "false");
    EXPECT_EQ(last_seen_text().get(), s.baseline ? "copied meanwhile" : "old");
    EXPECT_EQ(last_seen_seq().get(), s.baseline ? 300u : 1u);
    // Both events are sent on every call, even when the state stays as it was, and in this order.
    ASSERT_EQ(app_.emitted.size(), 2u);
    EXPECT_EQ(app_.emitted[0].event, "clipboard-paused-changed");
    EXPECT_EQ(app_.emitted[0].payload, json({{"paused", s.paused}}));
    EXPECT_EQ(app_.emitted[1].event, "settings-changed");
    // Compared as text, so the order of the keys is checked too: kind comes before disabled.
    EXPECT_EQ(app_.emitted[1].payload.dump(), std::string(R"({"kind":"disabled","disabled":)") +
                                                  (s.paused ? "true" : "false") + "}");
  }
}

// With the watcher running, the commands that read the clipboard run on its
// thread in the order they were called, so the last call decides the state
// and the events come in call order; the calling thread reads nothing.
TEST_F(CaptureCommandsTest, PauseResumeAndDeleteRunOnTheWatcherInCallOrder) {
  using namespace clipboard;
  const std::int64_t id = insert_clip("to delete");
  board_.hold_text("on the clipboard");
  // From here on, commands that read the clipboard wait as jobs, and nothing runs them until the
  // test calls poll.
  become_watcher_job_runner();
  // A read of the clipboard image on the calling thread would raise this count before poll is
  // reached.
  const int image_reads = board_.calls(platform::fake::ClipboardOp::get_image);
  std::vector<std::shared_ptr<Answer>> answers;
  // Does what call does but keeps the shared answer itself, because these answers arrive later,
  // during poll. The copy that call returns would stay unanswered.
  auto post = [&](const std::string& name, json args) {
    auto answer = std::make_shared<Answer>();
    platform::CommandCall c{"main", name, std::move(args),
                            platform::Responder([answer](bool ok, json value) {
                              answer->answered = true;
                              answer->ok = ok;
                              answer->value = std::move(value);
                            })};
    EXPECT_TRUE(dispatch_command(c));
    answers.push_back(answer);
  };
  // The order can be read from the result: the flag ends up raised only if the second pause runs
  // last, and the resume in between must still take its baseline.
  post("set_clipboard_paused", {{"paused", true}});
  post("set_clipboard_paused", {{"paused", false}});
  post("delete_clip", {{"id", id}});
  post("set_clipboard_paused", {{"paused", true}});
  for (auto& a : answers) EXPECT_FALSE(a->answered);
  EXPECT_EQ(board_.calls(platform::fake::ClipboardOp::get_image), image_reads);
  EXPECT_EQ(clip_count(), 1);

  poll();  // the watcher runs them before its poll
  for (auto& a : answers) EXPECT_TRUE(a->answered && a->ok);
  EXPECT_TRUE(paused_flag.load());
  EXPECT_EQ(clip_count(), 0);
  std::vector<bool> paused_events;
  for (const auto& e : app_.emitted)
    if (e.event == "clipboard-paused-changed") paused_events.push_back(e.payload["paused"]);
  EXPECT_EQ(paused_events, (std::vector<bool>{true, false, true}));
  EXPECT_EQ(last_seen_text().get(), "on the clipboard");  // the resume's baseline
  // The flag belongs to the whole process, so the test does not leave it raised.
  paused_flag = false;
}

TEST_F(CaptureCommandsTest, PauseWithAFailedSettingsWriteKeepsTheFlag) {
  using namespace clipboard;
  // Aborts every insert into settings, so the new state can be taken over in memory but not
  // stored.
  exec("CREATE TRIGGER no_settings BEFORE INSERT ON settings BEGIN SELECT RAISE(ABORT, 'x'); END;");
  EXPECT_EQ(rejection("set_clipboard_paused", {{"paused", true}}), "failed to set setting");
  // The flag changes although the command rejects, so capture follows the last request even when
  // the setting could not be saved; the pages get no event.
  EXPECT_TRUE(paused_flag.load());
  EXPECT_TRUE(app_.emitted.empty());
  board_.hold_text("now");
  board_.set_sequence(9);
  EXPECT_EQ(rejection("set_clipboard_paused", {{"paused", false}}), "failed to set setting");
  EXPECT_FALSE(paused_flag.load());
  EXPECT_EQ(last_seen_text().get(), "") << "no baseline after a failed write";
  EXPECT_TRUE(app_.emitted.empty());
}

// ----------------------------------------------------------- image files

TEST_F(CaptureCommandsTest, DownloadImageRefusesAnythingButAPlainName) {
  const std::string url = png_url(small_image());
  // Separators of both kinds, a drive prefix, the two dot names and the empty name are refused
  // alike, whichever of them the platform running the tests would treat as special.
  for (const char* name :
       {"../x.png", "a/b.png", "", ".", "..", "C:x.png", "a\\b.png", "/abs.png", "x.png/"}) {
    EXPECT_THAT(rejection("download_image", {{"content", url}, {"filename", name}}),
                StartsWith("Failed to create file: "))
        << "[" << name << "]";
  }
  EXPECT_TRUE(std::filesystem::is_empty(root / "Downloads"));
  // This is where ../x.png would have landed, one level above the download folder.
  EXPECT_FALSE(std::filesystem::exists(root / "x.png"));
}

TEST_F(CaptureCommandsTest, DownloadImageWritesThePayloadAndReplacesAnExistingFile) {
  const std::string big = png_url(small_image(16, 16));
  const auto target = root / "Downloads" / "corvane_clip_7.png";
  // The longer file comes first, so leftovers of it would show behind the two bytes of the second.
  // Those two bytes are no image, and the command still writes them: it decodes the payload
  // without asking what it holds.
  for (const std::string& content : {big, std::string("data:image/png;base64,aGk=")}) {
    Answer a = call("download_image", {{"content", content}, {"filename", "corvane_clip_7.png"}});
    ASSERT_TRUE(a.ok) << a.value.dump();
    EXPECT_EQ(a.value, json(target.string()));
    auto expected = clipboard::decode_image_data_url(content);
    EXPECT_EQ(file_bytes(target), std::string(expected->begin(), expected->end()));
  }
  EXPECT_EQ(file_bytes(target), "hi") << "the second save truncated the first";
}

TEST_F(CaptureCommandsTest, DownloadImageFailures) {
  EXPECT_THAT(
      rejection("download_image", {{"content", "data:image/png;base64,%%"}, {"filename", "a.png"}}),
      StartsWith("Failed to decode base64 image data: "));
  // The fake's own text has to come back behind the command's prefix. The error is taken away
  // afterwards because the next check needs a working folder.
  folders.downloads_error = "no such folder";
  EXPECT_EQ(rejection("download_image",
                      {{"content", "data:image/png;base64,aGk="}, {"filename", "a.png"}}),
            "Failed to get download directory: no such folder");
  folders.downloads_error.reset();
  // A directory that already has the target's name cannot be opened for writing, which makes
  // creating the file fail without any change of permissions.
  std::filesystem::create_directories(root / "Downloads" / "taken.png");
  EXPECT_THAT(rejection("download_image",
                        {{"content", "data:image/png;base64,aGk="}, {"filename", "taken.png"}}),
              StartsWith("Failed to create file: "));
}

TEST_F(CaptureCommandsTest, RevealFileHandsThePathOn) {
  Answer a = call("reveal_file", {{"path", "/some where/file.png"}});
  EXPECT_TRUE(a.ok && a.value.is_null());
  // The path is handed on exactly as given, with the space in it.
  EXPECT_THAT(reveal.revealed, ElementsAre("/some where/file.png"));
  // The text of a failed reveal becomes the rejection with nothing put before it.
  reveal.fail_with = "cannot start the file manager";
  EXPECT_EQ(rejection("reveal_file", {{"path", "x"}}), "cannot start the file manager");
}

}  // namespace
}  // namespace corvane::app::testing
