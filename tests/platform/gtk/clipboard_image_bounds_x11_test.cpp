// Images whose headers declare more pixels than a decode may allocate, offered
// by another client. Each read runs under an address-space limit so that a
// decoder sizing its buffer from the header fails the test instead of taking
// the machine's memory.
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <fstream>
#include <string>

#include "platform/clipboard.h"
#include "platform/gtk/clipboard_image_codec.h"
#include "x_session.h"

namespace corvane::testing {
namespace {

using platform::clipboard;

// The bitwise CRC-32 that PNG chunks carry. `0u - (crc & 1u)` is all ones when the low bit is set
// and zero otherwise, so the polynomial is applied without a branch.
std::uint32_t crc32(const std::string& bytes) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char c : bytes) {
    crc ^= c;
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

// Highest byte first, as PNG stores numbers: 65536 becomes 00 01 00 00.
void put_be32(std::string& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out += char((v >> shift) & 0xFF);
}

void put_chunk(std::string& png, const std::string& type, const std::string& body) {
  // The length counts the body alone, while the checksum covers the type and the body.
  put_be32(png, std::uint32_t(body.size()));
  png += type + body;
  put_be32(png, crc32(type + body));
}

// About 60 bytes: a valid signature and header declaring width x height
// RGBA pixels, then a tiny stored-deflate IDAT that holds almost nothing.
std::string png_declaring(std::uint32_t width, std::uint32_t height) {
  std::string png("\x89PNG\r\n\x1a\n", 8);
  std::string ihdr;
  put_be32(ihdr, width);
  put_be32(ihdr, height);
  // The explicit length keeps the zero bytes, at which a plain literal would end.
  ihdr += std::string("\x08\x06\x00\x00\x00", 5);  // 8-bit RGBA, no interlace
  put_chunk(png, "IHDR", ihdr);
  put_chunk(png, "IDAT", std::string("\x78\x01\x01\x01\x00\xfe\xff\x00\x00\x01\x00\x01", 12));
  put_chunk(png, "IEND", "");
  return png;
}

std::string saved_by_pixbuf(const char* format) {
  guint8 rgb[3 * 8 * 8] = {};
  // The pixbuf borrows the local array without copying it, so it must be released before this
  // function returns. A row is 8 pixels of 3 bytes, hence the stride of 24.
  GdkPixbuf* pixbuf =
      gdk_pixbuf_new_from_data(rgb, GDK_COLORSPACE_RGB, FALSE, 8, 8, 8, 24, nullptr, nullptr);
  gchar* buffer = nullptr;
  gsize size = 0;
  EXPECT_TRUE(gdk_pixbuf_save_to_buffer(pixbuf, &buffer, &size, format, nullptr, nullptr));
  std::string out(buffer, size);
  g_free(buffer);
  g_object_unref(pixbuf);
  return out;
}

// A small real JPEG whose frame header is rewritten to declare width x height.
std::string jpeg_declaring(std::uint16_t width, std::uint16_t height) {
  std::string jpeg = saved_by_pixbuf("jpeg");
  // Finds the baseline frame header. After the two marker bytes come a two-byte length and one
  // precision byte, so the height starts at offset 5 and the width at 7, high byte first: 60000 is
  // written as EA 60.
  std::size_t sof = jpeg.find("\xFF\xC0");
  EXPECT_NE(sof, std::string::npos);
  jpeg[sof + 5] = char(height >> 8);
  jpeg[sof + 6] = char(height & 0xFF);
  jpeg[sof + 7] = char(width >> 8);
  jpeg[sof + 8] = char(width & 0xFF);
  return jpeg;
}

std::string bmp_declaring(std::int32_t width, std::int32_t height) {
  std::string bmp = saved_by_pixbuf("bmp");
  // A BMP header keeps the width at offset 18 and the height at 22, low byte first: 60000 is
  // written as 60 EA 00 00.
  for (int i = 0; i < 4; ++i) {
    bmp[18 + i] = char((width >> (8 * i)) & 0xFF);
    bmp[22 + i] = char((height >> (8 * i)) & 0xFF);
  }
  return bmp;
}

std::uint64_t address_space_in_use() {
  // The VmSize line is given in kilobytes, hence the factor of 1024; if there is no such line the
  // result is 0.
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmSize:", 0) == 0) return std::stoull(line.substr(7)) * 1024;
  return 0;
}

// Limits the process to what it uses now plus `headroom` while in scope.
struct AddressLimit {
  rlimit saved{};
  explicit AddressLimit(std::uint64_t headroom) {
    getrlimit(RLIMIT_AS, &saved);
    // Only the soft limit is lowered. The hard limit stays as it was, so the destructor can raise
    // the soft one again without extra rights.
    rlimit tight = saved;
    tight.rlim_cur = address_space_in_use() + headroom;
    setrlimit(RLIMIT_AS, &tight);
  }
  ~AddressLimit() { setrlimit(RLIMIT_AS, &saved); }
};

Result<platform::RgbaImage> offer_and_read(const std::string& bytes, const std::string& target) {
  // Taken before the offer, so the wait below ends only once the clipboard has changed.
  auto before = clipboard().sequence_number();
  EXPECT_EQ(run_detaching({"xclip", "-selection", "clipboard", "-i", "-t", target}, bytes), 0);
  EXPECT_TRUE(pump_until([&] { return clipboard().sequence_number() > before; }));
  // Set after xclip has been started, so the limit of 1 GiB on top of current use applies to the
  // read alone.
  AddressLimit limit(std::uint64_t(1) << 30);
  return clipboard().get_image();
}

TEST(X11ClipboardImageBounds, OversizedHeadersFailWithoutAllocatingTheirPixels) {
  struct Case {
    const char* name;
    std::string bytes;
    const char* target;
  };
  // At four bytes a pixel, 20000 x 20000 needs 1.6 billion bytes, already more than the 1 GiB of
  // headroom. For 65536 x 65536 the pixel count is 2^32, which would wrap to 0 in 32 bits and
  // could slip past a careless size check.
  const Case cases[] = {
      {"PNG 65536 x 65536", png_declaring(65536, 65536), "image/png"},
      {"PNG 20000 x 20000", png_declaring(20000, 20000), "image/png"},
      {"JPEG 60000 x 60000", jpeg_declaring(60000, 60000), "image/jpeg"},
      {"JPEG 20000 x 20000", jpeg_declaring(20000, 20000), "image/jpeg"},
      {"BMP 60000 x 60000", bmp_declaring(60000, 60000), "image/bmp"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto got = offer_and_read(c.bytes, c.target);
    ASSERT_FALSE(got);
    EXPECT_EQ(got.error, "the image is too large");
  }
}

// Calls the decoder directly, without the clipboard, to show that the size bound does not turn
// away ordinary images.
TEST(X11ClipboardImageBounds, SmallImagesStillDecodeThroughEveryPath) {
  for (const char* format : {"png", "jpeg", "bmp"}) {
    SCOPED_TRACE(format);
    auto bytes = saved_by_pixbuf(format);
    auto got = platform::gtk::decode_clipboard_image(
        reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    ASSERT_TRUE(got) << got.error;
    EXPECT_EQ(got->width, 8u);
    // The source has no alpha channel, yet the result holds four bytes a pixel: 8 * 8 * 4 = 256.
    EXPECT_EQ(got->rgba.size(), 8u * 8 * 4);
  }
}

TEST(X11ClipboardImageBounds, BytesThatFailedAreNotDecodedAgain) {
  std::string png = png_declaring(30000, 30000);
  auto first = offer_and_read(png, "image/png");
  ASSERT_FALSE(first);
  // Counted after the first failure, so the repeated reads below must add nothing to it.
  const auto decodes = platform::gtk::clipboard_image_decodes();
  for (int attempt = 0; attempt < 4; ++attempt) {
    auto again = clipboard().get_image();
    ASSERT_FALSE(again);
    // The remembered failure comes back with the same text.
    EXPECT_EQ(again.error, first.error);
  }
  EXPECT_EQ(platform::gtk::clipboard_image_decodes(), decodes);
  // Other bytes are decoded.
  auto jpeg = offer_and_read(jpeg_declaring(8, 8), "image/jpeg");
  EXPECT_TRUE(jpeg) << jpeg.error;
  // The 8 x 8 header matches the real picture, so this one decodes, and exactly one more decode is
  // counted.
  EXPECT_EQ(platform::gtk::clipboard_image_decodes(), decodes + 1);
}

}  // namespace
}  // namespace corvane::testing
