#pragma once
// Small file and process helpers for the updater tests.

#include <filesystem>
#include <string>
#include <vector>

namespace corvane::testing {

// A fresh private folder, removed with its contents at the end of the scope.
struct TempDir {
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  std::filesystem::path path;
};

std::string read_file(const std::filesystem::path& p);
void write_file(const std::filesystem::path& p, const std::string& data);
std::string base64(const std::string& bytes);

// Runs argv[0] with its arguments, waits and gives the exit code (-1 when it
// could not start). Standard output goes to `out_file` when given.
int run_program(const std::vector<std::string>& argv, const std::filesystem::path& out_file = {});

}  // namespace corvane::testing
