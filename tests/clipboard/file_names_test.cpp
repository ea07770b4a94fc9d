/*
 * Checks which copied texts are taken for image file names, and for how long such a name counts as
 * fresh. The first test is a plain table. The others use the scripted clock to step through a run
 * of names, whose start time is kept in file_name_run_started_at between calls.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "clipboard/capture/file_names.h"
#include "clipboard/capture/watcher_memory.h"
#include "clipboard/clipboard_fixture.h"

namespace corvane::clipboard {
namespace {

using namespace std::chrono_literals;

// The text is trimmed, no-break space included, and its ending is compared without regard to ASCII
// case; the full-width P in the last row is not folded. "screenshot" needs a space and further
// text, so the bare word and "screenshots of it" fail.
TEST(IsImageFileName, RecognisesNamesAndScreenshots) {
  struct Case {
    const char* text;
    bool expected;
  } cases[] = {
      {"photo.png", true},
      {"PHOTO.JPG", true},
      {"a.JpEg", true},
      {"anim.gif", true},
      {"x.webp", true},
      {"scan.tif", true},
      {"scan.TIFF", true},
      {"phone.heic", true},
      {"old.bmp", true},
      {".png", true},
      {"my holiday photo.png", true},
      {"  spaced.png \n", true},
      {"drawing.svg", false},
      {"png", false},
      {"photo.png.txt", false},
      {"", false},
      {" \t ", false},
      {"Screenshot 2024-01-01 at 10.00.00", true},
      {"SCREENSHOT x", true},
      {"screenshot", false},
      {"screenshot   ", false},
      {"screenshots of it", false},
      {"x.PNG\u00A0", true},
      {"x.\uFF30NG", false},
  };
  for (const auto& c : cases) EXPECT_EQ(is_image_file_name(c.text), c.expected) << c.text;
}

class FreshFileName : public FakeDesktop {
 protected:
  void SetUp() override {
    FakeDesktop::SetUp();
    // The run's start lives outside the fixture and would otherwise carry over from an earlier
    // test that used a different clock object.
    file_name_run_started_at().set(std::nullopt);
  }
};

TEST_F(FreshFileName, RunIsHeldBackFor900Milliseconds) {
  EXPECT_TRUE(is_fresh_image_file_name("a.png"));  // starts the run, elapsed 0
  clock_.advance(899ms);
  EXPECT_TRUE(is_fresh_image_file_name("a.png"));
  // A further name of the same run shares the run's window.
  EXPECT_TRUE(is_fresh_image_file_name("b.jpg"));
  clock_.advance(1ms);
  // This is 899 + 1 = 900 ms after "a.png". The window excludes its end, and the new name "c.gif"
  // does not restart it.
  EXPECT_FALSE(is_fresh_image_file_name("b.jpg"));
  EXPECT_FALSE(is_fresh_image_file_name("c.gif"));
}

TEST_F(FreshFileName, OtherTextEndsTheRun) {
  EXPECT_TRUE(is_fresh_image_file_name("a.png"));
  // Two seconds is past the window, so "b.png" below can be fresh only because "hello" cleared the
  // run.
  clock_.advance(2s);
  EXPECT_FALSE(is_fresh_image_file_name("hello"));
  EXPECT_EQ(file_name_run_started_at().get(), std::nullopt);
  EXPECT_TRUE(is_fresh_image_file_name("b.png"));
  EXPECT_EQ(file_name_run_started_at().get(), clock_.monotonic_now());
}

}  // namespace
}  // namespace corvane::clipboard
