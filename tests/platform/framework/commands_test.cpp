/*
 * Tests how a command call gets its answer. Answers records what a Responder passes to its
 * callback, as a success flag and a JSON value. The later test sends calls through
 * dispatch_program_command to an installed handler and checks the recorded answers in order.
 */
#include <gtest/gtest.h>

#include <thread>

#include "platform/framework/commands.h"

namespace corvane::platform {
namespace {

struct Answers {
  std::vector<std::pair<bool, nlohmann::ordered_json>> got;
  Responder responder() {
    // The callback keeps a pointer to this Answers, so it must outlive the responders made from
    // it.
    return Responder(
        [this](bool ok, nlohmann::ordered_json v) { got.emplace_back(ok, std::move(v)); });
  }
};

TEST(Responder, AnswersOnceFromAnyThread) {
  Answers a;
  {
    Responder r = a.responder();
    // The thread answers through its own copy, yet `r` then counts as answered too: copies share
    // one answer, and later ones are dropped.
    std::thread t([r] { r.resolve({{"x", 1}}); });
    t.join();
    r.reject("late");
    r.resolve(2);
    EXPECT_TRUE(r.answered());
  }
  ASSERT_EQ(a.got.size(), 1u);
  EXPECT_TRUE(a.got[0].first);
  EXPECT_EQ(a.got[0].second, (nlohmann::ordered_json{{"x", 1}}));
}

// Letting the responder go unanswered sends a rejection, so the caller is not left waiting.
TEST(Responder, DroppedCallIsRejected) {
  Answers a;
  { Responder r = a.responder(); }
  ASSERT_EQ(a.got.size(), 1u);
  EXPECT_FALSE(a.got[0].first);
}

TEST(ProgramCommands, UnknownNamesAreNotFound) {
  Answers a;
  set_command_handler([](CommandCall& c) {
    // Returning false means the name is unknown. Names match exactly, so "Get_clips" is rejected.
    if (c.name != "get_clips") return false;
    c.responder.resolve(nlohmann::ordered_json::array());
    return true;
  });
  dispatch_program_command({"popup", "get_clips", nlohmann::ordered_json::object(), a.responder()});
  dispatch_program_command({"popup", "Get_clips", nlohmann::ordered_json::object(), a.responder()});
  // With no handler installed, even a name that worked before is not found.
  set_command_handler(nullptr);
  dispatch_program_command({"main", "get_clips", nlohmann::ordered_json::object(), a.responder()});
  ASSERT_EQ(a.got.size(), 3u);
  EXPECT_EQ(a.got[0], std::make_pair(true, nlohmann::ordered_json::array()));
  EXPECT_EQ(a.got[1], std::make_pair(false, nlohmann::ordered_json("Command Get_clips not found")));
  EXPECT_EQ(a.got[2], std::make_pair(false, nlohmann::ordered_json("Command get_clips not found")));
}

}  // namespace
}  // namespace corvane::platform
