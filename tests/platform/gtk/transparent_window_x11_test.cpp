// A transparent window whose page moves, hides and recolours a box: the screen
// shows each new state with nothing left of the one before, on a desktop with
// and without a compositing manager, and on one whose compositing manager
// comes and goes while the window is shown. Views paint without GL unless it
// runs on a GPU and the screen is composited.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>

#include "page_view.h"
#include "platform/fake/fake_app.h"

namespace corvane::testing {
namespace {

const char kPage[] = R"(<!doctype html><html><head><style>
html, body { margin: 0; background: transparent; }
#box { position: absolute; left: 20px; top: 20px; width: 80px; height: 80px; background: #f00; }
</style></head><body><div id="box"></div></body></html>)";

struct Rgb {
  int r = 0, g = 0, b = 0;
};

std::string text(Rgb c) {
  std::ostringstream s;
  s << "rgb(" << c.r << "," << c.g << "," << c.b << ")";
  return s.str();
}

// What shows through is black without a compositing manager and the root's
// grey with one: neither has a red tint.
bool red(Rgb c) { return c.r > 200 && c.g < 60 && c.b < 60; }
bool no_red(Rgb c) { return c.r - std::max(c.g, c.b) < 40; }
// Half-covering blue over what shows through, with no red from the box's
// colour before.
bool half_blue(Rgb c) { return no_red(c) && c.b - c.r > 60; }

// What the screen shows at a point of the window.
struct Check {
  int x, y;
  bool (*holds)(Rgb);
  const char* want;
};

struct Screen {
  int left = 0, top = 0;  // the window's origin on the root

  Rgb at(int x, int y) const {
    GdkPixbuf* p =
        gdk_pixbuf_get_from_window(gdk_get_default_root_window(), left + x, top + y, 1, 1);
    if (!p) return {-1, -1, -1};
    const guchar* px = gdk_pixbuf_get_pixels(p);
    Rgb c{px[0], px[1], px[2]};
    g_object_unref(p);
    return c;
  }

  // Waits until every check holds at once; a stale pixel never goes away, so
  // the deadline only ends a failing case.
  void expect(const std::vector<Check>& checks, const std::string& what) const {
    bool all = pump_until(
        [&] {
          for (const auto& c : checks)
            if (!c.holds(at(c.x, c.y))) return false;
          return true;
        },
        60s);
    if (all) return;
    for (const auto& c : checks)
      if (!c.holds(at(c.x, c.y)))
        ADD_FAILURE() << what << ": at " << c.x << "," << c.y << " the screen shows "
                      << text(at(c.x, c.y)) << ", want " << c.want;
  }
};

void run_script(WebKitWebView* view, const char* script) {
  webkit_web_view_evaluate_javascript(view, script, -1, nullptr, nullptr, nullptr, nullptr,
                                      nullptr);
}

struct Compositor {
  std::unique_ptr<Child> process;
  void start() {
    process = std::make_unique<Child>(std::vector<std::string>{"xcompmgr"});
    ASSERT_TRUE(pump_until([] { return gdk_screen_is_composited(gdk_screen_get_default()); }))
        << "xcompmgr did not take the screen";
  }
  void stop() {
    process.reset();
    ASSERT_TRUE(pump_until([] { return !gdk_screen_is_composited(gdk_screen_get_default()); }))
        << "the screen stayed composited";
  }
};

// Moves the box from one place to another, hides it, shows it again, then
// makes it half transparent: each step's old pixels must be gone.
void page_changes_leave_nothing_behind(PageView& page, const Screen& screen,
                                       const std::string& desktop) {
  auto* v = page.view;
  screen.expect({{60, 60, red, "the box"}}, desktop + ", first paint");
  run_script(v, "document.getElementById('box').style.left = '200px'");
  screen.expect({{240, 60, red, "the moved box"}, {60, 60, no_red, "no trace of the box"}},
                desktop + ", box moved");
  run_script(v, "document.getElementById('box').style.visibility = 'hidden'");
  screen.expect({{240, 60, no_red, "no trace of the hidden box"}}, desktop + ", box hidden");
  run_script(v, "document.getElementById('box').style.visibility = 'visible'");
  screen.expect({{240, 60, red, "the box shown again"}}, desktop + ", box shown");
  run_script(v, "document.getElementById('box').style.background = 'rgba(0, 0, 255, 0.5)'");
  screen.expect({{240, 60, half_blue, "half transparent blue with no red under it"}},
                desktop + ", box half transparent");
}

WebKitHardwareAccelerationPolicy policy(WebKitWebView* v) {
  return webkit_settings_get_hardware_acceleration_policy(webkit_web_view_get_settings(v));
}

bool black(Rgb c) { return c.r < 30 && c.g < 30 && c.b < 30; }
// xcompmgr paints the root grey under windows that let it show.
bool root_grey(Rgb c) { return c.r > 100 && c.r < 160 && c.g == c.r && c.b == c.r; }

// A transparent window like the popup's, shown at a known place.
struct ShownPage {
  platform::fake::FakeApp app;  // takes the window's notices
  PageView page;
  Screen screen;
  ShownPage() {
    platform::set_app(&app);
    page.files = {{"/index.html", {kPage, "text/html"}}};
    page.def.transparent = true;
    page.def.width = 400;
    page.def.height = 200;
    page.def.x = 100;
    page.def.y = 100;
    page.open(std::nullopt);
    GtkWidget* win = gtk_widget_get_toplevel(GTK_WIDGET(page.view));
    EXPECT_TRUE(pump_until([&] { return gtk_widget_get_mapped(win); })) << "window not shown";
    gdk_window_get_origin(gtk_widget_get_window(win), &screen.left, &screen.top);
  }
  ~ShownPage() { platform::set_app(nullptr); }
};

TEST(TransparentWindow, WithoutACompositingManagerLeavesNoOldPixels) {
  ShownPage shown;
  page_changes_leave_nothing_behind(shown.page, shown.screen, "no compositing manager");
  EXPECT_EQ(policy(shown.page.view), WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
}

TEST(TransparentWindow, WithACompositingManagerLeavesNoOldPixels) {
  Compositor compositor;
  compositor.start();
  ShownPage shown;
  page_changes_leave_nothing_behind(shown.page, shown.screen, "compositing manager");
}

TEST(TransparentWindow, WithACompositingManagerAndGpuGlLetsTheDesktopShowThrough) {
  g_setenv("CORVANE_GL", "hardware", TRUE);
  Compositor compositor;
  compositor.start();
  ShownPage shown;
  EXPECT_EQ(policy(shown.page.view), WEBKIT_HARDWARE_ACCELERATION_POLICY_ALWAYS);
  shown.screen.expect({{300, 150, root_grey, "the root showing through"}}, "first paint");
  page_changes_leave_nothing_behind(shown.page, shown.screen, "compositing manager, GPU");
  g_unsetenv("CORVANE_GL");
}

// Where GL runs on a GPU, the window lets the desktop show through once a
// compositing manager blends it, and sits on its black backdrop again, drawn
// without GL, once the manager has gone: no change leaves old pixels.
TEST(TransparentWindow, FollowsACompositingManagerComingAndGoingWithGpuGl) {
  g_setenv("CORVANE_GL", "hardware", TRUE);
  Compositor compositor;
  ShownPage shown;
  auto* v = shown.page.view;
  const Screen& screen = shown.screen;
  EXPECT_EQ(policy(v), WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  screen.expect({{60, 60, red, "the box"}, {300, 150, black, "the black backdrop"}},
                "no compositing manager");

  compositor.start();
  EXPECT_EQ(policy(v), WEBKIT_HARDWARE_ACCELERATION_POLICY_ALWAYS);
  screen.expect({{60, 60, red, "the box"}, {300, 150, root_grey, "the root showing through"}},
                "compositing manager started");
  page_changes_leave_nothing_behind(shown.page, screen, "compositing manager started");

  compositor.stop();
  EXPECT_EQ(policy(v), WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  run_script(v,
             "const b = document.getElementById('box'); b.style.background = '#f00';"
             "b.style.left = '20px'");
  screen.expect({{60, 60, red, "the moved box"},
                 {240, 60, no_red, "no trace of the box"},
                 {300, 150, black, "the black backdrop"}},
                "compositing manager gone, box moved back");
  g_unsetenv("CORVANE_GL");
}

}  // namespace
}  // namespace corvane::testing
