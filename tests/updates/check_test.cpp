/*
 * Exercises the update check from three sides: called directly, run by the periodic background
 * task, and run by that task on the real worker pool. A check reads the manifest from a local test
 * site, stores an offer in a shared slot and announces it with an event; the tests compare the
 * result, the slot, the events and the number of requests. A check that finds nothing newer
 * empties the slot, while a failed one leaves it as it was. The periodic tests step a scripted
 * clock by hand, so twenty seconds and six hours pass without real waiting.
 */
#include <condition_variable>
#include <mutex>

#include "base/event_names.h"
#include "platform/framework/runtime.h"
#include "update_fixture.h"
#include "updates/check_for_update.h"
#include "updates/query_commands.h"
#include "updates/support/scripted_clock.h"

namespace corvane::updates {
namespace {

using CheckForUpdate = UpdateService;

// The offer expected for a 9.0.0 manifest: the new version, the running version and the notes.
const UpdateInfo kOffer{"9.0.0", "2.2.1", "Release 9.0.0"};

TEST_F(CheckForUpdate, NewerVersionIsOfferedStoredAndAnnouncedEveryTime) {
  EXPECT_EQ(get_available_update(), std::nullopt);
  site.serve_manifest(site.manifest_for("9.0.0", "sig"));
  // The second round finds the same offer already in the slot and must still announce it, so the
  // event count equals the round.
  for (int round = 1; round <= 2; ++round) {
    auto got = check_app_update(app);
    ASSERT_TRUE(got) << got.error;
    EXPECT_EQ(*got, kOffer);
    EXPECT_EQ(get_available_update(), kOffer);
    auto events = app.events_named(events::kUpdateAvailable);
    ASSERT_EQ(events.size(), static_cast<std::size_t>(round));
    EXPECT_EQ(events.back().payload, nlohmann::ordered_json(kOffer));
  }
  EXPECT_EQ(requests_for("/updater.json"), 2);
}

TEST_F(CheckForUpdate, NoNewerVersionEmptiesTheSlotSilently) {
  // Besides equal and lower versions, the list covers two semantic version rules: 2.2.1-rc.1 ranks
  // below 2.2.1, and build metadata is ignored, so 2.2.1+build.7 ranks equal to it.
  for (const char* version : {"2.2.1", "2.2.0", "1.9.9", "2.2.1-rc.1", "2.2.1+build.7"}) {
    // Each turn fills the slot first; otherwise finding it empty afterwards would prove nothing
    // from the second version on.
    site.serve_manifest(site.manifest_for("9.0.0", "sig"));
    ASSERT_TRUE(check_for_update(app));
    // Counted after the offer's own announcement, so the check that follows must add no event.
    const auto announced = app.events().size();
    auto m = site.manifest_for(version, "sig");
    m["platforms"] = nlohmann::ordered_json::object();  // no entry needed when nothing is offered
    site.serve_manifest(m);
    auto got = check_for_update(app);
    ASSERT_TRUE(got) << version << ": " << got.error;
    EXPECT_EQ(*got, std::nullopt) << version;
    EXPECT_EQ(get_available_update(), std::nullopt) << version;
    EXPECT_EQ(app.events().size(), announced) << version;
  }
}

TEST_F(CheckForUpdate, FailuresKeepTheSlotAndSayWhy) {
  site.serve_manifest(site.manifest_for("9.0.0", "sig"));
  // Puts an offer in the slot for the cases below to preserve.
  ASSERT_TRUE(check_for_update(app));
  auto windows_only = site.manifest_for("9.0.0", "sig");
  windows_only["platforms"] = {
      {"windows-x86_64", {{"url", "https://x.invalid/"}, {"signature", "s"}}}};
  struct Case {
    const char* what;
    std::optional<nlohmann::ordered_json> manifest;
    std::string endpoint;
    std::string error;  // empty: the HTTP client's own text
  } cases[] = {
      {"unparsable version", site.manifest_for("9.0", "sig"), site.server.url("/updater.json"),
       "the update manifest's version is not a semantic version: 9.0"},
      {"no entry for this platform", windows_only, site.server.url("/updater.json"),
       "the update manifest has no entry for this platform (linux-x86_64-bin, linux-x86_64)"},
      {"404", std::nullopt, site.server.url("/nothing.json"),
       "the update manifest request failed with status 404 Not Found"},
      {"unreachable host", std::nullopt, "https://127.0.0.1:1/updater.json", ""},
  };
  for (const auto& c : cases) {
    // The last two cases carry no manifest because their addresses do not lead to the manifest
    // route.
    if (c.manifest) site.serve_manifest(*c.manifest);
    auto s = site.settings();
    // Starts from fresh site settings in each case, so just the endpoint differs.
    s.endpoints = {c.endpoint};
    platform::updater::set_updater_settings(s);
    const auto announced = app.events().size();
    auto got = check_app_update(app);
    ASSERT_FALSE(got) << c.what;
    if (c.error.empty())
      EXPECT_FALSE(got.error.empty()) << c.what;
    else
      EXPECT_EQ(got.error, c.error) << c.what;
    EXPECT_EQ(get_available_update(), kOffer) << c.what;
    EXPECT_EQ(app.events().size(), announced) << c.what;
  }
}

TEST_F(CheckForUpdate, ATricklingManifestIsAnsweredWithAnErrorText) {
  site.serve_manifest(site.manifest_for("9.0.0", "sig"));
  // At 0.9 s between pieces, 200 pieces would take about three minutes, far beyond the 2 s limit
  // set below.
  site.patch_route("/updater.json", {{"pieces", 200}, {"gap_ms", 900}});
  auto s = site.settings();
  s.manifest_time_limit = std::chrono::seconds(2);
  platform::updater::set_updater_settings(s);
  auto got = check_app_update(app);
  ASSERT_FALSE(got);
  EXPECT_EQ(got.error, "the update manifest did not arrive within 2 s");
  EXPECT_EQ(get_available_update(), std::nullopt);
  EXPECT_TRUE(app.events().empty());
}

TEST_F(CheckForUpdate, OverlappingChecksAllAskAndAnswerAlsoWhileInstalling) {
  site.serve_manifest(site.manifest_for("9.0.0", "sig"));
  update_installing = true;  // a check on request does not look at the flag
  // Sized before the threads start, so each thread writes its own element and nothing is
  // reallocated under it.
  std::vector<Result<std::optional<UpdateInfo>>> answers(3);
  std::vector<std::thread> threads;
  // a is itself a reference to an element, so capturing it by reference stays valid after the loop
  // moves on.
  for (auto& a : answers) threads.emplace_back([&] { a = check_app_update(app); });
  for (auto& t : threads) t.join();
  // The outer optional says the check succeeded, the inner one that it found an offer.
  for (auto& a : answers) EXPECT_EQ(a.value, std::optional<std::optional<UpdateInfo>>(kOffer));
  EXPECT_EQ(requests_for("/updater.json"), 3);
  EXPECT_EQ(app.events_named(events::kUpdateAvailable).size(), 3u);
  EXPECT_EQ(get_available_update(), kOffer);
}

TEST_F(CheckForUpdate, DefaultBuildFailsCleanly) {
  // Drops the settings that point at the test site, leaving the built-in ones.
  platform::updater::reset_updater_settings();
  auto got = check_for_update(app);
  ASSERT_FALSE(got);
  EXPECT_FALSE(got.error.empty());
  EXPECT_EQ(get_available_update(), std::nullopt);
}

// The background task, on a clock whose every wait the test releases.
class CheckTask : public UpdateService {
 protected:
  // The task sleeps on this clock and the base's app joins it only when the
  // base goes, after this clock: end the task while the clock still exists.
  void TearDown() override {
    // The stop has to come before the join: a task still held in a sleep would keep the join
    // waiting.
    clock.stop();
    app.join();
  }
  testing::ScriptedClock clock{true};
};

TEST_F(CheckTask, WaitsTwentySecondsThenEverySixHoursAfterEachCheck) {
  site.serve_manifest(site.manifest_for("9.0.0", "sig"));
  std::vector<int> checks_at_sleep;
  // Set before the task starts so that the first sleep is recorded too. Each entry is the number
  // of manifest requests made before that sleep began.
  clock.on_sleep = [&] { checks_at_sleep.push_back(requests_for("/updater.json")); };
  start_update_check_task(app);

  ASSERT_TRUE(clock.wait_for_sleep(1));
  clock.release_one();  // 20 s pass: the first check, then the period
  ASSERT_TRUE(clock.wait_for_sleep(2));
  // The task is held in its second sleep here, so the flag changes well before the next check
  // looks at it.
  update_installing = true;
  clock.release_one();  // skipped while installing, and the whole period again
  ASSERT_TRUE(clock.wait_for_sleep(3));
  update_installing = false;
  clock.release_one();
  ASSERT_TRUE(clock.wait_for_sleep(4));

  using std::chrono::milliseconds;
  // 20'000 ms is the 20 s start delay and 21'600'000 ms is six hours. A skipped check is followed
  // by a full period, not a shorter retry.
  EXPECT_EQ(clock.sleeps(),
            (std::vector<milliseconds>{milliseconds(20'000), milliseconds(21'600'000),
                                       milliseconds(21'600'000), milliseconds(21'600'000)}));
  // No check before the first sleep, one before the second, still one after the skipped turn, and
  // two once the flag is clear.
  EXPECT_EQ(checks_at_sleep, (std::vector<int>{0, 1, 1, 2}));
  EXPECT_EQ(app.events_named(events::kUpdateAvailable).size(), 2u);
}

TEST_F(CheckTask, FailedCheckWritesOneLineAndGoesOn) {
  auto s = site.settings();
  s.endpoints = {site.server.url("/nothing.json")};
  platform::updater::set_updater_settings(s);
  ::testing::internal::CaptureStderr();
  start_update_check_task(app);
  ASSERT_TRUE(clock.wait_for_sleep(1));
  clock.release_one();
  // Reaching the second sleep means the first check is over, so its message is already in the
  // captured text.
  ASSERT_TRUE(clock.wait_for_sleep(2));
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(err,
            "Update check failed: the update manifest request failed with status 404 Not Found\n");
  clock.release_one();
  ASSERT_TRUE(clock.wait_for_sleep(3));  // a failure never stops the task
  EXPECT_EQ(requests_for("/nothing.json"), 2);
}

// The real run time: the background task must leave every worker to the
// async commands while it waits.
struct PoolApp final : platform::App {
  // Events are dropped because this test looks at scheduling alone.
  void emit(std::string_view, const nlohmann::ordered_json&) override {}
  // There is no UI thread here, so the function runs at once on the caller's thread.
  void post_to_ui(std::function<void()> fn) override { fn(); }
  void spawn(std::function<void()> fn) override { platform::spawn_task(std::move(fn)); }
  void spawn_after(std::chrono::milliseconds delay, std::function<void()> fn) override {
    platform::spawn_task_after(delay, std::move(fn));
  }
  std::string version() override { return "2.2.1"; }
  void exit(int) override {}
  void restart() override {}
};

TEST(UpdateTaskOnTheRunTime, LeavesEveryWorkerToTheCommands) {
  static auto* app = new PoolApp;  // the task outlives the test
  // The first delay is a real 20 s, longer than the 15 s the tasks below wait for each other. If
  // it blocked a worker, that worker would come free too late and saw_all would fall short.
  start_update_check_task(*app);
  // As many tasks as there are workers, each waiting until all of them run.
  const unsigned workers = platform::worker_count();
  std::mutex m;
  std::condition_variable cv;
  // All three counters are guarded by m.
  unsigned running = 0, saw_all = 0, finished = 0;
  for (unsigned i = 0; i < workers; ++i) {
    platform::spawn_task([&] {
      std::unique_lock lock(m);
      ++running;
      cv.notify_all();
      // Waiting gives up the lock, which lets the other tasks count themselves in; the last one to
      // start wakes the rest.
      if (cv.wait_for(lock, std::chrono::seconds(15), [&] { return running == workers; }))
        ++saw_all;
      ++finished;
      cv.notify_all();
    });
  }
  std::unique_lock lock(m);
  // The tasks use this function's locals by reference, so the test waits for all of them; 60 s
  // leaves ample room beyond their own 15 s limit.
  ASSERT_TRUE(cv.wait_for(lock, std::chrono::seconds(60), [&] { return finished == workers; }));
  EXPECT_EQ(saw_all, workers) << "a worker was held while the tasks ran";
}

}  // namespace
}  // namespace corvane::updates
