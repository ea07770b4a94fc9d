#pragma once
// A private desktop for one test process: its own Xvfb, session bus, home and
// XDG folders, GTK initialised and the desktop facilities installed. The
// helpers pump the GLib main loop while they wait, so our clipboard and
// hotkeys keep answering other clients.

#include <gio/gio.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace corvane::testing {

using namespace std::chrono_literals;

// The per-process folder that holds HOME, the XDG folders and scratch files.
const std::string& session_dir();

// Iterates the main loop until `done` holds or `timeout` passes.
bool pump_until(const std::function<bool()>& done, std::chrono::milliseconds timeout = 30s);
void pump_for(std::chrono::milliseconds d);

struct Output {
  int exit_status = -1;
  std::string out;
};
// Runs a program to its end (stdin fed from `input`), pumping meanwhile.
Output run(const std::vector<std::string>& argv, const std::string& input = {},
           std::chrono::milliseconds timeout = 30s);
// The same for a program that leaves a child running behind it (xclip -i):
// its output is not collected, so its end does not wait for that child.
int run_detaching(const std::vector<std::string>& argv, const std::string& input);

// A long-running child whose stdout lines are collected; killed on scope end.
struct Child {
  struct Lines;
  GSubprocess* process = nullptr;
  Lines* reader = nullptr;  // outlives the child until its last read ends
  explicit Child(const std::vector<std::string>& argv);
  ~Child();
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  // Waits for a line starting with `prefix`; answers it, or "" on timeout.
  std::string wait_line(const std::string& prefix, std::chrono::milliseconds timeout = 30s);
};

// Starts openbox and waits until it manages the screen.
std::unique_ptr<Child> start_window_manager();

// The helper program built with the tests.
std::string helper_path();

}  // namespace corvane::testing
