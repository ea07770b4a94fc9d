#pragma once
// A store in a fresh temporary folder, with the wall clock fixed for both the
// program (expiry) and SQLite itself ('now', CURRENT_TIMESTAMP).

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>

#include <sqlite3.h>

#include <nlohmann/json.hpp>
#include <ostream>

#include "database/clip_row.h"
#include "database/statement.h"
#include "platform/clock.h"

namespace corvane::database {

// Failure messages show rows as the pages would receive them.
inline void PrintTo(const ClipRow& row, std::ostream* os) {
  *os << nlohmann::ordered_json(row).dump();
}

}  // namespace corvane::database

namespace corvane::database::testing {

// Puts the process in time zone `zone` for the guard's lifetime, then puts
// back what TZ was before.
class ScopedTimeZone {
 public:
  explicit ScopedTimeZone(const char* zone) {
    if (const char* tz = std::getenv("TZ")) saved_ = tz;
    setenv("TZ", zone, 1);
    tzset();
  }
  ~ScopedTimeZone() {
    if (saved_)
      setenv("TZ", saved_->c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }
  ScopedTimeZone(const ScopedTimeZone&) = delete;
  ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

 private:
  std::optional<std::string> saved_;
};

// 2026-03-10 17:00:00 UTC.
inline constexpr std::int64_t kNow = 1'773'162'000;

struct FixedClock final : platform::Clock {
  std::int64_t unix_ms = kNow * 1000;
  platform::MonoTime monotonic_now() override { return {}; }
  platform::WallTime wall_now() override {
    return platform::WallTime{} + std::chrono::milliseconds(unix_ms);
  }
  void sleep_for(std::chrono::milliseconds) override {}
};

class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Opens the store at `path` as the program does.
  void open_store();
  // Runs SQL that must succeed, with positional parameters.
  void exec(const std::string& sql, std::initializer_list<Param> params = {});
  std::optional<std::string> query_text(const std::string& sql);
  std::optional<std::int64_t> query_int(const std::string& sql);
  // Inserts a clip row with every column given; answers its id.
  std::int64_t add_clip(std::string_view content, std::string_view category = "text",
                        std::string_view created_at = "2026-03-10 12:00:00",
                        std::int64_t pinned = 0, std::optional<std::int64_t> expires_at = {});

  std::filesystem::path dir;
  std::string path;
  sqlite3* db = nullptr;
  FixedClock clock;
};

}  // namespace corvane::database::testing
