/*
 * Follows a clip's picture from a data URL in the store to the PNG data URL served as its
 * thumbnail or preview. The first tests check the size and sampling arithmetic on bare images; the
 * others insert clips and read the result back by decoding it. To see the cache, they change a
 * clip's content behind its back: an old picture in the answer means a cached one, a new size
 * means it was built again. Deleting clips and swapping the store file must both end the life of
 * cached pictures.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/clip_history.h"
#include "base/base64.h"
#include "clip_images/thumbnails.h"
#include "clipboard/codecs/data_url.h"
#include "clipboard/codecs/image_codec.h"
#include "clipboard/test_images.h"
#include "database/clip_updates.h"
#include "database/open.h"
#include "notch/notch_fixture.h"

namespace corvane::notch::testing {
namespace {

// Sets the four channels to 200, alpha included, so the picture is partly transparent. The size is
// widened to std::size_t before multiplying, which keeps the product out of 32-bit arithmetic.
platform::RgbaImage solid(std::uint32_t w, std::uint32_t h) {
  platform::RgbaImage image{w, h, std::vector<std::uint8_t>(std::size_t{w} * h * 4, 200)};
  return image;
}

std::string png_url(const platform::RgbaImage& image) {
  auto url = clipboard::image_to_png_data_url(image);
  EXPECT_TRUE(url) << url.error;
  return url ? *url : std::string{};
}

// A failed step is reported but does not stop the test; a failed image decode yields an empty
// image, whose width then fails the caller's size check.
platform::RgbaImage decode_thumb(const std::string& url) {
  auto bytes = clipboard::decode_image_data_url(url);
  EXPECT_TRUE(bytes) << bytes.error;
  auto image = clipboard::decode_image_bytes(*bytes);
  EXPECT_TRUE(image) << image.error;
  return image ? *image : platform::RgbaImage{};
}

// The shorter side is scaled by 192 / longer side: 500 x 333 gives 127.87, so 128, and 384 x 5
// gives exactly 2.5, so 3. For 1000 x 1 the result 0.19 would round to 0, and is held at 1. Images
// already within 192 keep their size.
TEST(ThumbnailSizeTest, LongerSideAtMost192RoundedHalfAwayFromZero) {
  struct Case {
    std::uint32_t w, h;
    ThumbSize want;
  };
  const Case cases[] = {
      {1920, 1080, {192, 108}}, {1080, 1920, {108, 192}}, {500, 333, {192, 128}},
      {384, 5, {192, 3}},       {640, 5, {192, 2}},       {1000, 1, {192, 1}},
      {1, 1000, {1, 192}},      {191, 50, {191, 50}},     {192, 192, {192, 192}},
      {193, 193, {192, 192}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
    EXPECT_EQ(thumbnail_size(c.w, c.h), c.want);
  }
}

TEST(ThumbnailSamplingTest, BoxMeansRoundDownAndAlphaIsNotAWeight) {
  // 384 x 384 halves: each thumbnail pixel is the mean of a 2 x 2 block.
  platform::RgbaImage image = solid(384, 384);
  auto px = [&](std::uint32_t x, std::uint32_t y) { return &image.rgba[(y * 384 + x) * 4]; };
  const std::uint8_t reds[4] = {0, 1, 1, 1};
  const std::uint8_t alphas[4] = {255, 255, 0, 0};
  // i % 2 and i / 2 walk a 2 x 2 block, the source of thumbnail pixel 0; the offset of 2 in x
  // fills the block for pixel 1.
  for (int i = 0; i < 4; ++i) {
    px(i % 2, i / 2)[0] = reds[i];
    px(i % 2, i / 2)[3] = alphas[i];
    px(2 + i % 2, i / 2)[0] = static_cast<std::uint8_t>(10 * i);
  }
  auto thumb = sample_thumbnail(image);
  ASSERT_EQ(thumb.width, 192u);
  ASSERT_EQ(thumb.height, 192u);
  // The red sum is 3, and 3 / 4 would become 1 if rounded to nearest. The alpha mean, 510 / 4 =
  // 127.5, likewise drops to 127.
  EXPECT_EQ(thumb.rgba[0], 0);    // (0 + 1 + 1 + 1) / 4 rounds down
  EXPECT_EQ(thumb.rgba[3], 127);  // two opaque, two clear
  EXPECT_EQ(thumb.rgba[4], 15);   // (0 + 10 + 20 + 30) / 4
  EXPECT_EQ(thumb.rgba[7], 200);
}

TEST(ThumbnailSamplingTest, SmallImagesKeepEveryPixel) {
  auto image = clipboard::testing::pattern_image(191, 50);
  auto thumb = sample_thumbnail(image);
  EXPECT_EQ(thumb.width, 191u);
  EXPECT_EQ(thumb.height, 50u);
  EXPECT_EQ(thumb.rgba, image.rgba);
}

// replace_content() writes with plain SQL rather than through the app's clip functions, so the
// cached picture stays in place while the stored one changes.
class ThumbnailTest : public NotchTest {
 protected:
  std::int64_t add_image(const std::string& content, std::string_view category = "image") {
    return add_clip(content, category);
  }
  // Makes the store give another picture for `id`, so a served answer shows
  // whether it came from the cache.
  void replace_content(std::int64_t id, const std::string& content) {
    exec("UPDATE clips SET content = ?2 WHERE id = ?1", {id, std::string_view(content)});
  }
};

TEST_F(ThumbnailTest, ImageClipsGetPngThumbnails) {
  const auto pattern = clipboard::testing::pattern_image(40, 30);
  struct Case {
    const char* name;
    std::string content;
    std::string_view category;
    ThumbSize size;
  };
  // The category does not decide: a JPEG filed under "photos" gets a thumbnail too, and blanks
  // around a data URL are tolerated. Whatever the source format, the answer is a PNG.
  const Case cases[] = {
      {"wide PNG", png_url(solid(384, 5)), "image", {192, 3}},
      {"tall PNG", png_url(solid(1, 1000)), "image", {1, 192}},
      {"JPEG under a category of the user's",
       "data:image/jpeg;base64," + base64_encode(clipboard::testing::jpeg_file(pattern)),
       "photos",
       {40, 30}},
      {"BMP with blanks around",
       "\n data:image/bmp;base64," + base64_encode(clipboard::testing::bmp_file(pattern)) + " ",
       "image",
       {40, 30}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto thumb = get_notch_thumb(handle, add_image(c.content, c.category));
    ASSERT_TRUE(thumb);
    EXPECT_TRUE(thumb->starts_with(clipboard::png_data_url_prefix));
    auto image = decode_thumb(*thumb);
    EXPECT_EQ((ThumbSize{image.width, image.height}), c.size);
  }
}

TEST_F(ThumbnailTest, NoThumbnailWithoutAReadableImage) {
  const std::string not_png = "data:image/png;base64," + base64_encode(std::vector<std::uint8_t>{
                                                             'n', 'o', 't', ' ', 'p', 'n', 'g'});
  // The header claims 100000 x 100000 pixels, so the refusal has to come from the declared size.
  const std::string header_only =
      "data:image/png;base64," + base64_encode(clipboard::testing::png_header_only(100000, 100000));
  struct Case {
    const char* name;
    std::string content;
  };
  const Case cases[] = {
      {"plain text", "hello"},
      {"broken Base64", "data:image/png;base64,@@@"},
      {"bytes of no image", not_png},
      {"over the decode limit", header_only},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto id = add_image(c.content);
    EXPECT_FALSE(get_notch_thumb(handle, id));
    // Nothing was cached: a readable image under the same id is built.
    replace_content(id, png_url(solid(2, 2)));
    EXPECT_TRUE(get_notch_thumb(handle, id));
  }
  EXPECT_FALSE(get_notch_thumb(handle, 999999));
}

TEST_F(ThumbnailTest, TheCacheServesRepeatsAndKeeps24) {
  const auto first = add_image(png_url(solid(10, 10)));
  const auto thumb = get_notch_thumb(handle, first);
  ASSERT_TRUE(thumb);
  replace_content(first, png_url(solid(20, 20)));
  EXPECT_EQ(get_notch_thumb(handle, first), thumb);

  // These 23 clips and the first make 24 entries, which still fit.
  for (int i = 0; i < 23; ++i)
    ASSERT_TRUE(get_notch_thumb(handle, add_image(png_url(solid(3, 3)))));
  EXPECT_EQ(get_notch_thumb(handle, first), thumb);  // 24 entries: still there

  // The 25th entry pushes the first one out although it was read just before, so a hit does not
  // protect an entry from removal. Its width of 20 shows that it was rebuilt from the replaced
  // content.
  ASSERT_TRUE(get_notch_thumb(handle, add_image(png_url(solid(3, 3)))));
  auto rebuilt = get_notch_thumb(handle, first);
  ASSERT_TRUE(rebuilt);
  EXPECT_EQ(decode_thumb(*rebuilt).width, 20u);
}

TEST_F(ThumbnailTest, ADeletedClipOrAClearedHistoryIsNoLongerServed) {
  const auto a = add_image(png_url(solid(5, 5)));
  const auto b = add_image(png_url(solid(6, 6)));
  ASSERT_TRUE(get_notch_thumb(handle, a));
  ASSERT_TRUE(get_notch_thumb(handle, b));

  ASSERT_TRUE(app::delete_clip(app, handle, a));
  EXPECT_FALSE(get_notch_thumb(handle, a));
  // Deleting one clip leaves the other available; clearing the history then removes that one too.
  EXPECT_TRUE(get_notch_thumb(handle, b));

  ASSERT_TRUE(app::clear_all_clips(app, handle));
  EXPECT_FALSE(get_notch_thumb(handle, b));
}

TEST_F(ThumbnailTest, PreviewsFitTheAskedSideAndAreKeptPerSide) {
  const auto wide = add_image(png_url(solid(2000, 500)));
  struct Case {
    std::int64_t side;
    ThumbSize size;
  };
  // Asked sides are kept within 16..1024; a picture is never made larger.
  const Case cases[] = {{480, {480, 120}}, {96, {96, 24}}, {4, {16, 4}}, {5000, {1024, 256}}};
  // The 2000 x 500 picture keeps its 4:1 shape: side 480 gives 480 x 120. A side of 4 is raised to
  // 16, giving 16 x 4, and 5000 is lowered to 1024, giving 1024 x 256.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.side);
    auto preview = get_clip_preview(handle, wide, c.side);
    ASSERT_TRUE(preview);
    auto image = decode_thumb(*preview);
    EXPECT_EQ((ThumbSize{image.width, image.height}), c.size);
  }
  const auto small = add_image(png_url(solid(30, 20)));
  auto kept = get_clip_preview(handle, small, 480);
  ASSERT_TRUE(kept);
  EXPECT_EQ(decode_thumb(*kept).width, 30u);
  // Served from the cache for the same side; another side is built anew.
  replace_content(small, png_url(solid(60, 40)));
  EXPECT_EQ(get_clip_preview(handle, small, 480), kept);
  // Side 48 has no cached preview yet, so it is built from the new 60 x 40 picture, which is
  // scaled down to 48 wide.
  EXPECT_EQ(decode_thumb(*get_clip_preview(handle, small, 48)).width, 48u);

  EXPECT_FALSE(get_clip_preview(handle, add_image("hello"), 480));
  EXPECT_FALSE(get_clip_preview(handle, 999999, 480));
  ASSERT_TRUE(app::delete_clip(app, handle, small));
  EXPECT_FALSE(get_clip_preview(handle, small, 480));
}

TEST_F(ThumbnailTest, AStoreFileReplacedWhileRunningShowsItsOwnPictures) {
  // The store as the program holds it: followed at its path.
  const std::string followed_path = (dir / "followed.db").string();
  // Writes a store with a single square picture and closes it again. An ASSERT in here leaves just
  // the lambda, not the test around it.
  auto store_with = [&](const std::string& file, std::uint32_t side) {
    auto opened = database::db_try_open(file);
    ASSERT_TRUE(opened) << opened.error;
    ASSERT_TRUE(database::db_insert_clip(*opened, png_url(solid(side, side)), "image"));
    sqlite3_close(*opened);
  };
  store_with(followed_path, 10);
  auto opened = database::db_try_open(followed_path);
  ASSERT_TRUE(opened) << opened.error;
  auto followed = database::make_db_handle(*opened, followed_path);
  // Both calls fill their caches for id 1 before the swap; without them the later checks could not
  // reveal a stale picture.
  ASSERT_EQ(decode_thumb(*get_notch_thumb(followed, 1)).width, 10u);
  ASSERT_EQ(decode_thumb(*get_clip_preview(followed, 1, 480)).width, 10u);

  // Another store file takes its place; its first clip has the same id.
  const std::string other = (dir / "other.db").string();
  store_with(other, 20);
  // The rename puts a different file at the followed path while the handle is still open on the
  // old one.
  std::filesystem::rename(other, followed_path);
  ::testing::internal::CaptureStderr();
  // The next two answers must come from the new file, although id 1 is cached for both kinds from
  // the old one.
  auto thumb = get_notch_thumb(followed, 1);
  auto preview = get_clip_preview(followed, 1, 480);
  ::testing::internal::GetCapturedStderr();
  ASSERT_TRUE(thumb);
  ASSERT_TRUE(preview);
  EXPECT_EQ(decode_thumb(*thumb).width, 20u);
  EXPECT_EQ(decode_thumb(*preview).width, 20u);
  // The connection is taken from the handle, not from `opened`, because following the path can
  // have replaced it. Clearing the pointer under the lock keeps the handle from holding a closed
  // connection.
  std::lock_guard lock(followed->lock);
  sqlite3_close(followed->conn);
  followed->conn = nullptr;
}

}  // namespace
}  // namespace corvane::notch::testing
