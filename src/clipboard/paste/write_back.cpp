#include "clipboard/paste/write_back.h"

#include <chrono>
#include <functional>
#include <mutex>
#include <thread>

#include "clipboard/capture/own_write_record.h"
#include "clipboard/capture/watcher_memory.h"
#include "clipboard/codecs/data_url.h"
#include "clipboard/codecs/image_codec.h"
#include "clipboard/codecs/image_hash.h"
#include "database/clip_queries.h"
#include "platform/clipboard.h"
#include "platform/clock.h"

namespace corvane::clipboard {
namespace {

using namespace std::chrono_literals;

constexpr int kWriteAttempts = 5;
constexpr auto kSelfWriteHold = 120ms;

// Up to five attempts with (attempt + 1) x 20 ms after each failure, the
// last one included. Answers the last failure's text.
Status write_with_retries(const std::function<Status()>& write, const std::string& what) {
  std::string last_error;
  for (int attempt = 0; attempt < kWriteAttempts; ++attempt) {
    Status s = write();
    if (s) return s;
    last_error = s.error;
    platform::clock().sleep_for(std::chrono::milliseconds((attempt + 1) * 20));
  }
  return Status::fail("Failed to set " + what + " clipboard data: " + last_error);
}

// The watcher stays away until 120 ms after the write; when no thread can be
// started the flag is cleared at once rather than left set for good.
void release_self_write_later() {
  try {
    std::thread([] {
      platform::clock().sleep_for(kSelfWriteHold);
      self_write_flag.exchange(false);
    }).detach();
  } catch (const std::system_error&) {
    self_write_flag.exchange(false);
  }
}

Status write_image(const std::string& content) {
  auto bytes = decode_image_data_url(content);
  if (!bytes) return Status::fail(bytes.error);
  auto image = decode_image_bytes(*bytes);
  if (!image) return Status::fail("Failed to load image from memory: " + image.error);
  record_written_image(image_hash(image->rgba));
  record_written_text(content);
  return write_with_retries([&] { return platform::clipboard().set_image(*image); }, "image");
}

Status write_text(const std::string& content) {
  record_written_image(std::nullopt);
  record_written_text(content);
  return write_with_retries([&] { return platform::clipboard().set_text(content); }, "text");
}

}  // namespace

Status copy_clip(const std::string& content) {
  self_write_flag.exchange(true);
  Status result = is_image_data_url(content) ? write_image(content) : write_text(content);
  release_self_write_later();
  return result;
}

Status copy_clip_by_id(const database::DbHandle& db, std::int64_t id) {
  Result<std::string> content;
  {
    std::lock_guard lock(db->lock);
    content = database::db_get_clip_content(db->conn, id);
  }
  if (!content) return Status::fail(content.error);
  return copy_clip(*content);
}

}  // namespace corvane::clipboard
