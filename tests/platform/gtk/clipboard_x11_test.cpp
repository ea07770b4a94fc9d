/*
 * Exercises the clipboard facility over the X selection, with xclip or a small helper program as
 * the other client. To test reading, a case notes the sequence number, lets the other client copy,
 * waits for the number to rise and only then reads. To test writing, it sets an entry and pastes
 * it back through xclip. The clipboard object is shared between tests, so sequence numbers and
 * read counts are compared with a baseline taken just before the step under test. The PNG cases
 * need no clipboard: they build byte strings and check which ones count as plain RGBA.
 */
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <atomic>
#include <fstream>
#include <random>
#include <thread>

#include "platform/clipboard.h"
#include "platform/gtk/clipboard_image_codec.h"
#include "platform/png/plain_png.h"
#include "x_session.h"

namespace corvane::testing {
namespace {

using platform::clipboard;
using platform::RgbaImage;

// Holds two-, three- and four-byte UTF-8 characters, a newline, a tab and trailing spaces, so
// trimming or converting the text on its way would break the equality checks.
const std::string kUnicode = "Grüße 👋 — 漢字\n\tzweite Zeile  ";

// An X selection has no store of its own: xclip stays in the background to serve the data, hence
// the detaching run. An empty `target` leaves the choice of type to xclip, which then offers text.
void xclip_copy(const std::string& data, const std::string& target = {}) {
  std::vector<std::string> argv = {"xclip", "-selection", "clipboard", "-i"};
  if (!target.empty()) argv.insert(argv.end(), {"-t", target});
  ASSERT_EQ(run_detaching(argv, data), 0);
}

std::string xclip_paste(const std::string& target) {
  return run({"xclip", "-selection", "clipboard", "-o", "-t", target}).out;
}

// `seq` must be read before the copy starts; read afterwards, it could already include the change
// and the wait would run out. A failed assertion here leaves only this helper, and the calling
// test goes on.
void wait_for_sequence_above(std::uint32_t seq) {
  ASSERT_TRUE(pump_until([&] { return clipboard().sequence_number() > seq; }));
}

// The fixed seed gives the same bytes on each run. Alpha is noise as well, so a decoder that drops
// or premultiplies it is noticed.
RgbaImage noise_image(std::uint32_t w, std::uint32_t h) {
  RgbaImage image{w, h, std::vector<std::uint8_t>(std::size_t(w) * h * 4)};
  std::mt19937 rng(42);
  for (auto& b : image.rgba) b = static_cast<std::uint8_t>(rng());
  return image;
}

// `pixels` (RGBA, or RGB without `alpha`) saved by GdkPixbuf as a `type` file.
std::string pixbuf_file(const std::uint8_t* pixels, int w, int h, bool alpha, const char* type,
                        bool uncompressed = false) {
  // GdkPixbuf borrows `pixels` instead of copying them, so they must stay alive until the unref
  // below. Rows are packed without padding: two RGB pixels make a stride of 6 bytes.
  GdkPixbuf* pixbuf = gdk_pixbuf_new_from_data(pixels, GDK_COLORSPACE_RGB, alpha, 8, w, h,
                                               w * (alpha ? 4 : 3), nullptr, nullptr);
  gchar* buffer = nullptr;
  gsize size = 0;
  // Save options are key and value pairs ended by a null pointer. "compression" is an option of
  // the PNG writer, so `uncompressed` is for PNG only.
  EXPECT_TRUE(uncompressed
                  ? gdk_pixbuf_save_to_buffer(pixbuf, &buffer, &size, type, nullptr, "compression",
                                              "0", nullptr)
                  : gdk_pixbuf_save_to_buffer(pixbuf, &buffer, &size, type, nullptr, nullptr));
  std::string out(buffer, size);
  g_free(buffer);
  g_object_unref(pixbuf);
  return out;
}

// PNG bytes of `image`, stored without compression so noise stays large.
std::string encode_png(const RgbaImage& image) {
  return pixbuf_file(image.rgba.data(), int(image.width), int(image.height), true, "png", true);
}

TEST(X11Clipboard, ReadsA13MegabytePngExactly) {
  RgbaImage image = noise_image(1900, 1800);
  std::string png = encode_png(image);
  // The pixels alone are 1900 * 1800 * 4 = 13,680,000 bytes, just above 13 << 20 = 13,631,488, so
  // the check holds only if the file really is stored uncompressed.
  ASSERT_GT(png.size(), 13u << 20);
  auto before = clipboard().sequence_number();
  xclip_copy(png, "image/png");
  wait_for_sequence_above(before);
  Result<RgbaImage> got = Result<RgbaImage>::fail("not run");
  std::atomic<bool> done = false;
  // The read blocks its own thread while the main thread keeps pumping events. `done` is set after
  // `got` is written, and the main thread looks at `got` only after the join.
  std::thread reader([&] {
    got = clipboard().get_image();
    done = true;
  });
  ASSERT_TRUE(pump_until([&] { return done.load(); }, 10s));
  reader.join();
  ASSERT_TRUE(got) << got.error;
  EXPECT_EQ(got->width, image.width);
  EXPECT_EQ(got->height, image.height);
  // Comparing hashes keeps the report of a mismatch down to two numbers.
  EXPECT_EQ(std::hash<std::string_view>{}(std::string_view(
                reinterpret_cast<const char*>(got->rgba.data()), got->rgba.size())),
            std::hash<std::string_view>{}(std::string_view(
                reinterpret_cast<const char*>(image.rgba.data()), image.rgba.size())));
  EXPECT_TRUE(got->png == png) << "an 8-bit RGBA PNG is kept as it was copied";
}

TEST(X11Clipboard, FallsBackToBmp) {
  // The two rows differ and red and blue pixels are among them, so flipped rows or swapped
  // channels would show. Each pixel is opaque, so equality does not depend on the BMP carrying
  // alpha.
  RgbaImage image{3, 2, {255, 0, 0, 255, 0, 255, 0, 255, 0,   0,   255, 255,
                         9,   8, 7, 255, 1, 2,   3, 255, 200, 100, 50,  255}};
  const std::string bmp = pixbuf_file(image.rgba.data(), 3, 2, true, "bmp");
  auto before = clipboard().sequence_number();
  xclip_copy(bmp, "image/bmp");
  wait_for_sequence_above(before);
  auto got = clipboard().get_image();
  ASSERT_TRUE(got) << got.error;
  EXPECT_EQ(got->width, 3u);
  EXPECT_EQ(got->height, 2u);
  EXPECT_EQ(got->rgba, image.rgba);
  EXPECT_TRUE(got->png.empty());
}

// The missing alpha must come back as 255. The copied bytes are RGB, not RGBA, so `png` has to
// stay empty even though the source was a PNG.
TEST(X11Clipboard, APngWithoutAlphaIsDecodedButNotKeptAsItIs) {
  const std::uint8_t rgb[] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 9, 8, 7};
  const std::string png = pixbuf_file(rgb, 2, 2, false, "png");
  auto before = clipboard().sequence_number();
  xclip_copy(png, "image/png");
  wait_for_sequence_above(before);
  auto got = clipboard().get_image();
  ASSERT_TRUE(got) << got.error;
  const std::vector<std::uint8_t> rgba = {255, 0, 0,   255, 0, 255, 0, 255,
                                          0,   0, 255, 255, 9, 8,   7, 255};
  EXPECT_EQ(got->rgba, rgba);
  EXPECT_TRUE(got->png.empty());
}

// PNG stores its integers with the high byte first: 45455 is 0xB18F and becomes the bytes 00 00 B1
// 8F.
std::string be32(std::uint32_t v) { return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)}; }

// `png` with a chunk of `type` put right after its header chunk.
std::string with_chunk(std::string png, const std::string& type, const std::string& body) {
  // A chunk's checksum covers its type and body but not its length field, so these two are joined
  // first.
  const std::string typed = type + body;
  const auto crc = crc32(0, reinterpret_cast<const Bytef*>(typed.data()), uInt(typed.size()));
  // The signature takes 8 bytes and the header chunk 25 (length 4, type 4, body 13, checksum 4),
  // so the new chunk starts at offset 33. Its length field counts the body alone.
  png.insert(8 + 25, be32(std::uint32_t(body.size())) + typed + be32(std::uint32_t(crc)));
  return png;
}

std::string damaged(std::string png) {
  // The end chunk takes 12 bytes and the checksum before it 4, so 20 bytes from the end is the
  // first of the last four data bytes.
  png[png.size() - 20] ^= 0x01;  // inside the image data: its checksum no longer holds
  return png;
}

TEST(PlainPng, OnlyAWholeRgbaPngWithoutPixelChangingChunksIsKept) {
  const std::uint8_t pixels[2 * 2 * 4] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  const std::string plain = pixbuf_file(pixels, 2, 2, true, "png");
  // Bodies with a zero byte inside are built with an explicit length, as a plain literal would
  // stop there: "Software", the zero and "me" make 11. The case without alpha reads only the first
  // 2 * 2 * 3 = 12 of the 16 pixel bytes.
  const struct {
    const char* what;
    std::string bytes;
    bool kept;
  } cases[] = {
      {"8-bit RGBA", plain, true},
      {"with a text chunk", with_chunk(plain, "tEXt", std::string("Software\0me", 11)), true},
      {"with a pixel density", with_chunk(plain, "pHYs", std::string(9, '\1')), true},
      {"with fewer significant bits", with_chunk(plain, "sBIT", "\x05\x05\x05\x08"), false},
      {"without alpha", pixbuf_file(pixels, 2, 2, false, "png"), false},
      {"with gamma", with_chunk(plain, "gAMA", be32(45455)), false},
      {"with a colour profile", with_chunk(plain, "iCCP", std::string("p\0\0x", 4)), false},
      {"animated", with_chunk(plain, "acTL", be32(2) + be32(0)), false},
      {"with a wrong checksum", damaged(plain), false},
      {"with bytes after its end", plain + "x", false},
      {"cut short", plain.substr(0, plain.size() - 5), false},
      {"not a PNG", "GIF89a", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(platform::is_plain_rgba_png(reinterpret_cast<const std::uint8_t*>(c.bytes.data()),
                                          c.bytes.size()),
              c.kept)
        << c.what;
}

TEST(X11Clipboard, WhatWeSetIsReadBackByAnotherClient) {
  ASSERT_TRUE(clipboard().set_text(kUnicode));
  // The count is taken after set_text, so a zero-length wait must report that nobody has read the
  // new entry yet.
  const std::uint64_t reads = clipboard().text_reads();
  EXPECT_FALSE(clipboard().wait_for_text_read(reads, 0ms));
  EXPECT_EQ(xclip_paste("UTF8_STRING"), kUnicode);
  // Counted, so that a paste can wait until its target has the text.
  EXPECT_EQ(clipboard().text_reads(), reads + 1);
  EXPECT_EQ(clipboard().get_text().value, kUnicode);  // we read our own entry too
  EXPECT_EQ(clipboard().text_reads(), reads + 1);     // from memory
  EXPECT_FALSE(clipboard().is_hidden());

  RgbaImage image = noise_image(64, 48);
  image.rgba[3] = 0;  // a transparent pixel keeps its colour bytes
  ASSERT_TRUE(clipboard().set_image(image));
  std::string targets = xclip_paste("TARGETS");
  EXPECT_NE(targets.find("image/png"), std::string::npos) << targets;
  EXPECT_NE(targets.find("image/bmp"), std::string::npos) << targets;
  std::string png = xclip_paste("image/png");
  // The codec is called directly on what xclip received, so this checks the bytes other programs
  // get and not our own copy in memory.
  auto decoded = platform::gtk::decode_clipboard_image(
      reinterpret_cast<const std::uint8_t*>(png.data()), png.size());
  ASSERT_TRUE(decoded) << decoded.error;
  EXPECT_EQ(decoded->width, 64u);
  EXPECT_EQ(decoded->height, 48u);
  EXPECT_EQ(decoded->rgba, image.rgba);
  auto own = clipboard().get_image();
  ASSERT_TRUE(own) << own.error;
  EXPECT_EQ(own->rgba, image.rgba);

  // 10 * 10 pixels need 400 bytes; one byte less must be refused.
  RgbaImage short_of_bytes{10, 10, std::vector<std::uint8_t>(399)};
  EXPECT_FALSE(clipboard().set_image(short_of_bytes));
}

TEST(X11Clipboard, SequenceMovesOnEveryCopyAndNotOtherwise) {
  auto s0 = clipboard().sequence_number();
  pump_for(200ms);
  EXPECT_EQ(clipboard().sequence_number(), s0);
  // "two" is copied twice on purpose: a copy of the same text is still a new copy and has to move
  // the sequence.
  for (const char* text : {"one", "two", "two"}) {
    auto before = clipboard().sequence_number();
    xclip_copy(text);
    wait_for_sequence_above(before);
    auto after = clipboard().sequence_number();
    ASSERT_TRUE(clipboard().get_text());
    pump_for(150ms);
    EXPECT_EQ(clipboard().sequence_number(), after) << "a read moved the sequence";
  }
  // Our own writes move it at once, once each, also while we own it already.
  for (const char* text : {"ours", "ours again"}) {
    auto before = clipboard().sequence_number();
    ASSERT_TRUE(clipboard().set_text(text));
    EXPECT_EQ(clipboard().sequence_number(), before + 1);
    pump_for(200ms);
    EXPECT_EQ(clipboard().sequence_number(), before + 1);
  }
  auto before = clipboard().sequence_number();
  ASSERT_TRUE(clipboard().set_image(noise_image(4, 4)));
  EXPECT_EQ(clipboard().sequence_number(), before + 1);
  pump_for(200ms);
  EXPECT_EQ(clipboard().sequence_number(), before + 1);
  // Another client taking over also ends our own ownership. The two together must count as one
  // move, and the pause gives a second one time to show up.
  before = clipboard().sequence_number();
  xclip_copy("theirs after ours");
  wait_for_sequence_above(before);
  pump_for(150ms);
  EXPECT_EQ(clipboard().sequence_number(), before + 1);
}

TEST(X11Clipboard, TextMarkedSecretIsHidden) {
  xclip_copy("plain");
  // Waiting for the text itself, not just a sequence change, makes sure that is_hidden() is asked
  // about this entry and not the one before.
  ASSERT_TRUE(pump_until([] { return clipboard().get_text().value == "plain"; }));
  EXPECT_FALSE(clipboard().is_hidden());
  Child owner({helper_path(), "secret-owner", "hunter2"});
  ASSERT_EQ(owner.wait_line("owned"), "owned");
  ASSERT_TRUE(pump_until([] { return clipboard().get_text().value == "hunter2"; }));
  EXPECT_TRUE(clipboard().is_hidden());
}

}  // namespace
}  // namespace corvane::testing

namespace corvane::testing {
namespace {

// Lets the clipboard facility hear and answer what has come, for `d`.
void serve_reader_for(std::chrono::milliseconds d) {
  const auto end = std::chrono::steady_clock::now() + d;
  while (std::chrono::steady_clock::now() < end) {
    // Passing the current number makes the wait last up to 20 ms unless something changes. The
    // deadline is checked between rounds, so the total can run slightly over `d`.
    clipboard().wait_for_change(clipboard().sequence_number(), 20ms);
    pump_for(5ms);
  }
}

TEST(X11Clipboard, OwnersListWhatTheyOfferSoAnAbsentFormatIsKnownAtOnce) {
  auto before = clipboard().sequence_number();
  xclip_copy(encode_png(noise_image(8, 8)), "image/png");
  wait_for_sequence_above(before);
  // offers_text() has three answers: false means the owner is known not to offer text, while an
  // empty optional means that it is not known.
  EXPECT_EQ(clipboard().offers_text(), false);
  EXPECT_EQ(clipboard().offers_image(), true);
  EXPECT_FALSE(clipboard().get_text());
  before = clipboard().sequence_number();
  xclip_copy("only a text");
  wait_for_sequence_above(before);
  EXPECT_EQ(clipboard().offers_text(), true);
  EXPECT_EQ(clipboard().offers_image(), false);
}

TEST(X11Clipboard, AWaitEndsWhenTheOwnerChangesOrWhenWoken) {
  using Clock = std::chrono::steady_clock;
  auto seen = clipboard().sequence_number();
  Child copier({"sh", "-c", "printf 'wakes the watcher' | xclip -selection clipboard -i"});
  const auto started = Clock::now();
  // A wait may end without a change, so the number is checked again each round. One wait may last
  // 60 s, so a wait that merely runs out breaks the 30 s limit below.
  while (clipboard().sequence_number() == seen && Clock::now() - started < 30s)
    clipboard().wait_for_change(seen, 60s);
  EXPECT_NE(clipboard().sequence_number(), seen);
  EXPECT_LT(Clock::now() - started, 30s);

  seen = clipboard().sequence_number();
  // The delay gives the main thread time to enter its wait, so the wake has to end a wait already
  // under way.
  std::thread waker([] {
    std::this_thread::sleep_for(50ms);
    clipboard().wake();
  });
  const auto woken = Clock::now();
  clipboard().wait_for_change(seen, 60s);
  waker.join();
  EXPECT_LT(Clock::now() - woken, 30s);
}

TEST(X11Clipboard, AnOwnerThatNeverAnswersFailsOnceAndThenAtOnce) {
  auto before = clipboard().sequence_number();
  Child owner({helper_path(), "silent-owner"});
  ASSERT_EQ(owner.wait_line("owned"), "owned");
  wait_for_sequence_above(before);
  EXPECT_EQ(clipboard().offers_text(), std::nullopt);  // waits for the owner's silence
  auto text = clipboard().get_text();
  EXPECT_FALSE(text);
  EXPECT_EQ(text.error, "the clipboard owner does not answer");
  EXPECT_FALSE(clipboard().get_image());
  EXPECT_FALSE(clipboard().is_hidden());
}

TEST(X11Clipboard, ALargeTextArrivesWholeInIncrements) {
  std::string big(24u << 20, 'x');
  // A letter marks each 4096-byte block: offset 4096 holds 'b', and 'a' returns at 26 * 4096 =
  // 106,496. Lost data changes the size, and neighbouring blocks that swap places change the
  // contents.
  for (std::size_t i = 0; i < big.size(); i += 4096) big[i] = char('a' + (i / 4096) % 26);
  auto before = clipboard().sequence_number();
  xclip_copy(big);
  wait_for_sequence_above(before);
  Result<std::string> got = Result<std::string>::fail("not run");
  // Unlike in the PNG test, the main thread goes straight into the join and pumps nothing, so the
  // read must finish without the main loop's help.
  std::thread reader([&] { got = clipboard().get_text(); });
  reader.join();
  ASSERT_TRUE(got) << got.error;
  EXPECT_EQ(got->size(), big.size());
  EXPECT_TRUE(*got == big);
}

// The owner pauses longer than a read waits: the read gives up, but the
// transfer is still taken to its end, so the owner is free for the next one.
TEST(X11Clipboard, ATransferGivenUpIsDrainedSoTheOwnerIsNeverLeftStuck) {
  constexpr std::size_t kSize = 1 << 20;
  auto before = clipboard().sequence_number();
  Child owner({helper_path(), "incr-owner", std::to_string(kSize), "2500"});
  ASSERT_EQ(owner.wait_line("owned"), "owned");
  wait_for_sequence_above(before);
  // Taken again after the first change, so that the later wait sees the owner's second taking of
  // the clipboard and not its first.
  before = clipboard().sequence_number();
  EXPECT_FALSE(clipboard().get_text());  // the owner fell silent mid-way
  std::string sent;
  // Each round serves the rest of the transfer for about 50 ms and then looks for the owner's line
  // for up to 10 ms, so 300 rounds give up after roughly 18 s.
  for (int i = 0; i < 300 && sent.empty(); ++i) {
    serve_reader_for(50ms);
    sent = owner.wait_line("sent", 10ms);
  }
  ASSERT_EQ(sent, "sent") << "the owner is still waiting for us";
  ASSERT_EQ(owner.wait_line("owned"), "owned");  // it took the clipboard again
  wait_for_sequence_above(before);
  auto text = clipboard().get_text();
  ASSERT_TRUE(text) << text.error;
  ASSERT_EQ(text->size(), kSize);
  // This tail fits a text whose character at offset i is the digit i % 10: the last ten offsets
  // run from 1,048,566 (6) to 1,048,575 (5).
  EXPECT_EQ(text->substr(kSize - 10), "6789012345");
}

}  // namespace
}  // namespace corvane::testing
