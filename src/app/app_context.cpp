/*
 * Assembles the application context: configuration, windows, updater settings, package data,
 * permissions, icon and assets. build_app_context does this on the calling thread and reports bad
 * values by throwing. context_thread runs a given builder on a thread with an 8 MiB stack, waits
 * for it, and turns an exception into a failed Result. Input and outcome cross between the threads
 * in one ThreadJob.
 */
#include "app/app_context.h"

#include "platform/framework/content_policy.h"

#include "platform/updater/settings.h"

#include <pthread.h>

#include <stdexcept>

#include "app/app_icon.h"
#include "app/permissions.h"

namespace corvane::app {
namespace {

using platform::WindowDefinition;

// Sets only the name, route, title and size; the other fields keep the defaults of
// WindowDefinition unless window_definitions changes them.
WindowDefinition window(const char* label, const char* route, const char* title, double width,
                        double height) {
  WindowDefinition d;
  d.label = label;
  d.route = route;
  d.title = title;
  d.width = width;
  d.height = height;
  return d;
}

std::vector<WindowDefinition> window_definitions() {
  WindowDefinition main = window("main", "index.html", "Corvane", 900, 620);
  // The popup_latency benchmark finds this window by its exact title, so the two must change
  // together.
  WindowDefinition popup = window("popup", "/popup", "Corvane Popup", 360, 480);
  popup.resizable = false;
  popup.visible = false;
  popup.focus = false;
  popup.always_on_top = true;
  popup.skip_taskbar = true;
  WindowDefinition settings = window("settings", "/settings", "Corvane Settings", 390, 640);
  settings.min_width = 360;
  settings.min_height = 520;
  settings.center = true;
  settings.resizable = false;
  settings.visible = false;
  WindowDefinition control = window("control", "/control", "Corvane Control", 280, 360);
  control.resizable = false;
  control.visible = false;
  control.always_on_top = true;
  control.skip_taskbar = true;
  return {main, popup, settings, control};
}

// The development address must be a loopback http URL with a port.
void check_dev_url(const std::string& url) {
  // The colon is part of each prefix, so a host name that merely begins with localhost does not
  // match.
  if (!url.starts_with("http://127.0.0.1:") && !url.starts_with("http://localhost:"))
    throw std::invalid_argument("invalid development URL: " + url);
}

// Lives on the stack of context_thread and is only borrowed by the worker. The join makes it
// outlive the thread and orders the accesses, so no lock is needed.
struct ThreadJob {
  platform::AssetSource assets;
  ContextBuilder build;
  std::optional<platform::AppContext> context;
};

void* run_job(void* p) {
  auto* job = static_cast<ThreadJob*>(p);
  try {
    job->context = job->build(std::move(job->assets));
  } catch (...) {
    // An exception leaving a thread's start function would end the process. The empty context
    // stands for failure, and the exception's own message is not passed on.
    job->context.reset();
  }
  return nullptr;
}

}  // namespace

platform::AppContext build_app_context(platform::AssetSource assets) {
  platform::AppContext ctx;
  auto& c = ctx.config;
  c.product_name = "Corvane";
  c.version = "2.2.1";
  c.identifier = "com.corvane.app";
  c.windows = window_definitions();
  c.dev_url = "http://localhost:1420/";
  check_dev_url(c.dev_url);
  c.frontend_dist = "../build";
  c.bundle_icons = {"icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png",
                    "icons/icon.icns", "icons/icon.ico",    "icons/icon.png"};
  const auto built = platform::updater::compiled_updater_settings();
  // The policy receives the first endpoint only; the empty check is needed because front() on an
  // empty list is undefined.
  c.csp = platform::content_security_policy(built.endpoints.empty() ? "" : built.endpoints.front());
  platform::UpdaterSettings updater{built.endpoints, built.pubkey, built.windows_install_mode};
  c.plugins = {{"updater", updater.to_json()}};

  // Repeats the text of c.version, so a version change has to be made in both places.
  auto version = platform::parse_semver("2.2.1");
  if (!version) throw std::runtime_error(version.error);
  ctx.package_info = {.name = "Corvane",
                      .version = *version,
                      .authors = "you",
                      .description = "A smart clipboard manager",
                      .package_name = "corvane"};
  ctx.permissions = build_permissions();
  ctx.default_window_icon = default_window_icon();
  ctx.assets = std::move(assets);
  return ctx;
}

Result<platform::AppContext> context_thread(platform::AssetSource assets, ContextBuilder build) {
  using R = Result<platform::AppContext>;
  ThreadJob job{std::move(assets), std::move(build), std::nullopt};
  pthread_attr_t attr;
  pthread_t thread;
  // The chain stops at the first failure. The stack size has to be set before creation, which is
  // when the attributes are read.
  bool started = pthread_attr_init(&attr) == 0 &&
                 pthread_attr_setstacksize(&attr, 8 * 1024 * 1024) == 0 &&
                 pthread_create(&thread, &attr, run_job, &job) == 0;
  pthread_attr_destroy(&attr);
  if (!started) return R::fail("unable to create thread with 8MiB stack");
  // The handle stays valid until the join, even if the thread has already finished.
  pthread_setname_np(thread, "app-context");
  pthread_join(thread, nullptr);
  if (!job.context) return R::fail("the generated application context panicked during creation");
  return R::ok(std::move(*job.context));
}

}  // namespace corvane::app
