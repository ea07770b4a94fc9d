// Installs the update that the given site offers, restarts into the new build
// through the program's own restart and records what happened: "event <name>
// <payload>" per event, then from the restarted program "version <v>", its
// process name and whether the helper process of the old one is still there,
// one line each in the report file. The helper stands in for the web view's
// processes.

#include <signal.h>
#include <spawn.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/framework/restart.h"
#include "platform/updater/install_linux.h"
#include "platform/updater/settings.h"
#include "updates/install_app_update.h"

namespace {

using namespace corvane;

std::string report_file;
char** saved_argv = nullptr;

void report(const std::string& line) { std::ofstream(report_file, std::ios::app) << line << "\n"; }

struct ProgramApp final : platform::App {
  void emit(std::string_view event, const nlohmann::ordered_json& payload) override {
    report("event " + std::string(event) + " " + payload.dump());
  }
  void post_to_ui(std::function<void()> fn) override { fn(); }
  void spawn(std::function<void()> fn) override { std::thread(std::move(fn)).detach(); }
  std::string version() override { return CORVANE_E2E_VERSION; }
  void exit(int code) override { std::_Exit(code); }
  // The executable's name now holds the new build.
  void restart() override {
    report("error restart failed: " + platform::restart_process(saved_argv));
    std::_Exit(3);
  }
};

std::string process_name() {
  std::ifstream in("/proc/self/comm");
  std::string name;
  std::getline(in, name);
  return name;
}

// What the restarted build reports about the old one's helper.
std::string helper_state() {
  const char* pid = std::getenv("CORVANE_E2E_HELPER");
  if (!pid) return "missing";
  return ::kill(std::stoi(pid), 0) == 0 ? "still there" : "gone";
}

void start_helper() {
  pid_t pid = 0;
  char sleep_cmd[] = "sleep", forever[] = "600";
  char* argv[] = {sleep_cmd, forever, nullptr};
  if (::posix_spawnp(&pid, "sleep", nullptr, nullptr, argv, environ) == 0)
    ::setenv("CORVANE_E2E_HELPER", std::to_string(pid).c_str(), 1);
}

}  // namespace

int main(int argc, char** argv) {
  saved_argv = argv;
  platform::updater::UpdaterSettings s = platform::updater::compiled_updater_settings();
  for (int i = 1; i + 1 < argc; ++i) {
    std::string a = argv[i];
    if (a == "--report") report_file = argv[i + 1];
    if (a == "--endpoint") s.endpoints = {argv[i + 1]};
    if (a == "--ca") s.ca_file = argv[i + 1];
    if (a == "--pubkey") s.pubkey = argv[i + 1];
  }
  if (std::string(CORVANE_E2E_VERSION) == "9.9.9") {  // the new build, restarted into
    report(std::string("version ") + CORVANE_E2E_VERSION);
    report("name " + process_name());
    report("helper " + helper_state());
    return 0;
  }
  start_helper();
  platform::updater::set_updater_settings(s);
  ProgramApp app;
  auto st = updates::install_app_update(app);
  report("error " + st.error);
  return 1;
}
