// Installs the update that the given site offers, restarts into the new build
// and records what happened: "event <name> <payload>" per event, then
// "version <v>" from the restarted program, one line each in the report file.

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/updater/install_linux.h"
#include "platform/updater/settings.h"
#include "updates/install_app_update.h"

namespace {

using namespace corvane;

std::string report_file;
std::string executable;
std::vector<std::string> args;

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
    std::vector<char*> argv;
    argv.push_back(executable.data());
    for (auto& a : args) argv.push_back(a.data());
    static std::string restarted = "--restarted";
    argv.push_back(restarted.data());
    argv.push_back(nullptr);
    ::execv(executable.c_str(), argv.data());
    report("error restart failed");
    std::_Exit(3);
  }
};

}  // namespace

int main(int argc, char** argv) {
  platform::updater::UpdaterSettings s = platform::updater::compiled_updater_settings();
  bool restarted = false;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--restarted") {
      restarted = true;
      continue;
    }
    args.push_back(a);
    if (i + 1 >= argc) continue;
    if (a == "--report") report_file = argv[i + 1];
    if (a == "--endpoint") s.endpoints = {argv[i + 1]};
    if (a == "--ca") s.ca_file = argv[i + 1];
    if (a == "--pubkey") s.pubkey = argv[i + 1];
  }
  if (restarted) {
    report(std::string("version ") + CORVANE_E2E_VERSION);
    return 0;
  }
  auto exe = platform::updater::running_executable();
  if (!exe) return 2;
  executable = exe->string();
  platform::updater::set_updater_settings(s);
  ProgramApp app;
  auto st = updates::install_app_update(app);
  report("error " + st.error);
  return 1;
}
