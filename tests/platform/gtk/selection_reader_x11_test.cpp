// The clipboard reader against owners that never stop sending: each such
// transfer is given up at the limit and its property left where it stopped,
// yet the reader keeps to a fixed set of property names and goes on reading.
#include <gtest/gtest.h>

#include <string>

#include "platform/gtk/selection_reader.h"
#include "x_session.h"

// Last: its macros (Bool, None, ...) would clash with the headers above.
#include <X11/Xlib.h>

namespace corvane::testing {
namespace {

using platform::gtk::SelectionReader;
using Outcome = SelectionReader::Outcome;

// More transfers given up than the reader has spare names, several times over.
constexpr int kEndlessOwners = 30;
constexpr std::size_t kLimit = 256 * 1024;

bool name_exists(const std::string& name) {
  Display* d = XOpenDisplay(nullptr);
  const bool exists = XInternAtom(d, name.c_str(), True) != None;
  XCloseDisplay(d);
  return exists;
}

TEST(X11SelectionReader, TransfersGivenUpAtTheLimitReuseAFewPropertyNames) {
  SelectionReader reader;
  ASSERT_TRUE(reader.open(nullptr, 3s, kLimit));
  const platform::gtk::Atom utf8 = reader.atom("UTF8_STRING");
  for (int i = 0; i < kEndlessOwners; ++i) {
    SCOPED_TRACE("endless owner " + std::to_string(i + 1));
    Child owner({CORVANE_INCR_OWNER, "--endless", "--chunk", "65536", "--text", "endless "});
    ASSERT_EQ(owner.wait_line("ready"), "ready");
    reader.pump();
    EXPECT_EQ(reader.convert(utf8).outcome, Outcome::too_large);
  }
  // Without reuse every given-up transfer would have named one more.
  EXPECT_TRUE(name_exists("CORVANE_SELECTION_0"));
  for (int n : {20, 24, kEndlessOwners})
    EXPECT_FALSE(name_exists("CORVANE_SELECTION_" + std::to_string(n))) << n;

  // Reads go on, on every name of the pool in turn.
  for (int i = 0; i < 20; ++i) {
    const std::string text = "an ordinary copy " + std::to_string(i);
    ASSERT_EQ(run_detaching({"xclip", "-selection", "clipboard", "-i"}, text), 0);
    ASSERT_TRUE(pump_until([&] {
      reader.pump();
      SelectionReader::Transfer t = reader.convert(utf8);
      return t.outcome == Outcome::ok && t.bytes == text;
    }));
  }
}

}  // namespace
}  // namespace corvane::testing
