/*
 * Builds the desktop that the tests run in and gives them ways to start programs and wait for
 * them. A global GoogleTest environment makes a scratch folder, starts Xvfb and dbus-daemon,
 * points the environment variables at them and only then initialises GTK and installs the
 * facilities. Programs are started through spawn. Once the session is up, waiting goes through
 * pump_until, which iterates the default main context so that asynchronous reads can finish.
 * run_with gathers a program's whole output at its end, while Child collects lines as they arrive.
 */
#include "x_session.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <csignal>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/gtk/clipboard_gtk.h"
#include "platform/gtk/folders_glib.h"
#include "platform/gtk/hotkeys_x11.h"
#include "platform/gtk/keys_xtest.h"
#include "platform/gtk/monitors_gdk.h"
#include "platform/gtk/reveal_gio.h"
#include "platform/gtk/tray_gtk.h"

namespace corvane::testing {
namespace {

// Set by the environment's SetUp and empty before it; TearDown removes the folder with all it
// holds.
std::string dir;

// Returns a reference that the caller must release, or null after recording a test failure, so
// callers check for null.
GSubprocess* spawn(const std::vector<std::string>& argv, GSubprocessFlags flags) {
  std::vector<const char*> args;
  for (const auto& a : argv) args.push_back(a.c_str());
  // The launcher takes a null-terminated array. The pointers borrow from the strings in argv,
  // which outlive the call.
  args.push_back(nullptr);
  GError* error = nullptr;
  GSubprocessLauncher* launcher = g_subprocess_launcher_new(flags);
  // A test process that dies early takes its X server, bus and helpers along.
  g_subprocess_launcher_set_child_setup(
      launcher, [](gpointer) { prctl(PR_SET_PDEATHSIG, SIGTERM); }, nullptr, nullptr);
  GSubprocess* p = g_subprocess_launcher_spawnv(launcher, args.data(), &error);
  g_object_unref(launcher);
  if (!p) {
    ADD_FAILURE() << "cannot start " << argv[0] << ": " << error->message;
    g_error_free(error);
  }
  return p;
}

// Blocks without running the main loop. An end of file before any text gives an empty string,
// which SetUp treats as a failed start.
std::string first_line(GSubprocess* p) {
  GDataInputStream* in = g_data_input_stream_new(g_subprocess_get_stdout_pipe(p));
  gchar* line = g_data_input_stream_read_line(in, nullptr, nullptr, nullptr);
  std::string out = line ? line : "";
  g_free(line);
  g_object_unref(in);
  return out;
}

// A bus that knows no services of this machine.
std::string bus_config() {
  std::string path = dir + "/bus.conf";
  std::ofstream(path)
      << R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig><type>session</type><listen>unix:tmpdir=/tmp</listen><auth>EXTERNAL</auth>
<policy context="default"><allow send_destination="*" eavesdrop="true"/><allow eavesdrop="true"/>
<allow own="*"/></policy></busconfig>
)";
  return path;
}

struct Session : ::testing::Environment {
  GSubprocess* xvfb = nullptr;
  GSubprocess* bus = nullptr;

  void SetUp() override {
    // mkdtemp writes the chosen name over the X characters, so this has to be a writable array and
    // not a pointer to a literal.
    char tmpl[] = "/tmp/corvane-x11-XXXXXX";
    dir = mkdtemp(tmpl);
    for (const char* sub : {"home", "data", "config", "cache", "tmp"})
      std::filesystem::create_directories(dir + "/" + sub);
    // These are set before GTK starts and before the helpers are spawned: GLib looks the folders
    // up once and remembers them, and child processes inherit the environment.
    setenv("HOME", (dir + "/home").c_str(), 1);
    setenv("XDG_DATA_HOME", (dir + "/data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (dir + "/config").c_str(), 1);
    setenv("XDG_CACHE_HOME", (dir + "/cache").c_str(), 1);
    setenv("TMPDIR", (dir + "/tmp").c_str(), 1);
    setenv("NO_AT_BRIDGE", "1", 1);
    setenv("GSETTINGS_BACKEND", "memory", 1);
    // With -displayfd the server picks a free display number itself and writes it to descriptor 1,
    // so test processes running side by side do not collide. A line "5" becomes DISPLAY ":5"
    // below.
    xvfb = spawn(
        {"Xvfb", "-displayfd", "1", "-screen", "0", "1920x1080x24", "-nolisten", "tcp", "-noreset"},
        G_SUBPROCESS_FLAGS_STDOUT_PIPE);
    std::string display = xvfb ? first_line(xvfb) : "";
    ASSERT_FALSE(display.empty()) << "Xvfb did not start";
    setenv("DISPLAY", (":" + display).c_str(), 1);
    // The bus prints its address on the same kind of pipe. The variable must be set before
    // anything here asks GLib for the session bus.
    bus = spawn({"dbus-daemon", "--nofork", "--print-address=1", "--config-file=" + bus_config()},
                G_SUBPROCESS_FLAGS_STDOUT_PIPE);
    std::string address = bus ? first_line(bus) : "";
    ASSERT_FALSE(address.empty()) << "dbus-daemon did not start";
    setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
    ASSERT_TRUE(gtk_init_check(nullptr, nullptr)) << "no display";
    // The test body plays the UI thread: it owns the default context as the
    // running application's main loop does.
    g_main_context_acquire(g_main_context_default());
    // Double clicks that a loaded machine delivers slowly still count.
    g_object_set(gtk_settings_get_default(), "gtk-double-click-time", 2000, nullptr);
    using namespace platform::gtk;
    install_clipboard();
    install_hotkeys();
    install_synthetic_keys();
    install_monitors();
    install_tray();
    install_folders();
    install_reveal();
  }

  void TearDown() override {
    // Either pointer is null when SetUp stopped early.
    for (GSubprocess* p : {bus, xvfb})
      if (p) g_subprocess_force_exit(p);
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of the teardown.
    std::filesystem::remove_all(dir, ec);
  }
};

// The initialiser runs before main, so linking this file is enough to get the session. GoogleTest
// takes ownership of the object and deletes it.
[[maybe_unused]] auto* const session = ::testing::AddGlobalTestEnvironment(new Session);

}  // namespace

const std::string& session_dir() { return dir; }

// The condition is tested before the clock, so one that already holds succeeds even with a timeout
// of zero. The iteration does not block: with no event ready it sleeps 1 ms and looks again, where
// a blocking one could sit past the deadline waiting for an event.
bool pump_until(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    if (!g_main_context_iteration(nullptr, FALSE)) g_usleep(1000);
  }
  return true;
}

void pump_for(std::chrono::milliseconds d) {
  auto end = std::chrono::steady_clock::now() + d;
  // The extra second lets the condition, not the timeout, end the wait: for 100 ms the condition
  // holds at 100 ms and the deadline lies at 1100 ms.
  pump_until([&] { return std::chrono::steady_clock::now() >= end; }, d + 1s);
}

namespace {

// Shared by run and run_detaching, which differ in what happens to stdout. A program that cannot
// be started gives the default Output, with status -1.
Output run_with(const std::vector<std::string>& argv, const std::string& input,
                std::chrono::milliseconds timeout, GSubprocessFlags out_flag) {
  Output result;
  GSubprocess* p = spawn(argv, GSubprocessFlags(G_SUBPROCESS_FLAGS_STDIN_PIPE | out_flag));
  if (!p) return result;
  // The completion callback writes into this stack object, which is why a timeout is followed by a
  // kill and a second wait instead of a plain return.
  struct Done {
    bool finished = false;
    GBytes* out = nullptr;
  } done;
  GBytes* in = g_bytes_new(input.data(), input.size());
  g_subprocess_communicate_async(
      p, in, nullptr,
      [](GObject* source, GAsyncResult* res, gpointer user) {
        auto* d = static_cast<Done*>(user);
        g_subprocess_communicate_finish(G_SUBPROCESS(source), res, &d->out, nullptr, nullptr);
        d->finished = true;
      },
      &done);
  g_bytes_unref(in);
  if (!pump_until([&] { return done.finished; }, timeout)) {
    ADD_FAILURE() << argv[0] << " did not finish";
    g_subprocess_force_exit(p);
    pump_until([&] { return done.finished; }, 2s);
  }
  if (done.out) {
    gsize n = 0;
    auto* data = static_cast<const char*>(g_bytes_get_data(done.out, &n));
    // GBytes may hand out a null pointer for empty data, and assign must not be given one.
    result.out.assign(data ? data : "", n);
    g_bytes_unref(done.out);
  }
  // A program ended by a signal has no exit status and keeps -1, so it cannot pass for a success.
  if (g_subprocess_get_if_exited(p)) result.exit_status = g_subprocess_get_exit_status(p);
  g_object_unref(p);
  return result;
}

}  // namespace

Output run(const std::vector<std::string>& argv, const std::string& input,
           std::chrono::milliseconds timeout) {
  return run_with(argv, input, timeout, G_SUBPROCESS_FLAGS_STDOUT_PIPE);
}

int run_detaching(const std::vector<std::string>& argv, const std::string& input) {
  return run_with(argv, input, 30s, G_SUBPROCESS_FLAGS_STDOUT_SILENCE).exit_status;
}

// Kept on the heap apart from Child because a pending read holds a raw pointer to it and may
// complete after Child is destroyed.
struct Child::Lines {
  GDataInputStream* in = nullptr;
  GCancellable* cancel = g_cancellable_new();
  std::vector<std::string> lines;
  bool owner_gone = false;

  // Each line that arrives starts the next read, so one read at most is pending. End of file, an
  // error or a cancellation gives a null line and ends the chain.
  void read_next() {
    g_data_input_stream_read_line_async(
        in, G_PRIORITY_DEFAULT, cancel,
        [](GObject* s, GAsyncResult* r, gpointer user) {
          auto* self = static_cast<Lines*>(user);
          gchar* line =
              g_data_input_stream_read_line_finish(G_DATA_INPUT_STREAM(s), r, nullptr, nullptr);
          if (line && !self->owner_gone) {
            self->lines.emplace_back(line);
            g_free(line);
            self->read_next();
            return;
          }
          g_free(line);
          // No further read was started on this path, so nothing else will use the object once the
          // owner has gone.
          if (self->owner_gone) delete self;
        },
        this);
  }
  ~Lines() {
    g_object_unref(in);
    g_object_unref(cancel);
  }
};

// If the program cannot be started, reader stays null, and wait_line then runs to its timeout and
// answers "".
Child::Child(const std::vector<std::string>& argv) {
  process = spawn(argv, G_SUBPROCESS_FLAGS_STDOUT_PIPE);
  if (!process) return;
  reader = new Lines;
  reader->in = g_data_input_stream_new(g_subprocess_get_stdout_pipe(process));
  reader->read_next();
}

Child::~Child() {
  if (reader) {
    // The flag has to be up when the cancelled read reports back, since the callback decides by it
    // whether to delete the object. That happens when the main loop next dispatches it, after this
    // destructor.
    reader->owner_gone = true;
    g_cancellable_cancel(reader->cancel);
  }
  if (process) {
    g_subprocess_force_exit(process);
    // Waiting here means the process has ended by the time the destructor returns.
    g_subprocess_wait(process, nullptr, nullptr);
    g_object_unref(process);
  }
}

// Lines are searched from the first one collected and are not used up, so a line that came before
// the call counts, and a second call can find it again. If several match, the latest wins. An
// empty prefix matches whatever non-empty line there is.
std::string Child::wait_line(const std::string& prefix, std::chrono::milliseconds timeout) {
  std::string found;
  pump_until(
      [&] {
        if (reader)
          for (const auto& l : reader->lines)
            if (l.rfind(prefix, 0) == 0) found = l;
        return !found.empty();
      },
      timeout);
  return found;
}

std::unique_ptr<Child> start_window_manager() {
  // Openbox runs its start-up command once it has managed the windows already
  // on the screen. A window mapped before that, while it was starting, can be
  // left unmanaged for good (a dock then never gets its room), so nothing is
  // shown before the command has run. GDK also looks for a window manager at
  // most every 15 s: it should find this one running.
  auto wm = std::make_unique<Child>(
      std::vector<std::string>{"openbox", "--sm-disable", "--startup", "echo openbox-started"});
  EXPECT_EQ(wm->wait_line("openbox-started", 60s), "openbox-started") << "openbox did not start";
  return wm;
}

std::string helper_path() { return CORVANE_X11_HELPER; }

}  // namespace corvane::testing
