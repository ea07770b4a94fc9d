#pragma once
// What every updater is made from: the updater section of the application
// configuration plus this build's install kind and transfer limits. The
// compiled-in values are in force unless a test installs others.

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace corvane::platform::updater {

struct UpdaterSettings {
  std::vector<std::string> endpoints;  // manifest addresses, tried in order
  std::string pubkey;                  // Base64 of a minisign public-key file
  std::string windows_install_mode;    // kept for the configuration; unused here
  std::string install_kind;            // picks "linux-<arch>-<kind>" first
  std::string ca_file;                 // extra trust anchors; empty: the system store
  std::string executable_path;         // what the install replaces; empty: this program
  std::chrono::seconds connect_timeout{30};
  // A transfer slower than low_speed_limit bytes/s for low_speed_time ends.
  long low_speed_limit = 1;
  std::chrono::seconds low_speed_time{60};
  // Whole-transfer limits, so a server that trickles just above the
  // low-speed limit cannot hold a check or an install for good.
  std::chrono::seconds manifest_time_limit{120};
  std::chrono::seconds package_time_limit{1800};
  std::uint64_t max_package_bytes = std::uint64_t{1} << 30;
  std::uint64_t max_manifest_bytes = std::uint64_t{4} << 20;
};

// The build's settings (endpoint, key and install kind given at configure time).
UpdaterSettings compiled_updater_settings();

// The settings in force (a copy); safe from any thread.
UpdaterSettings updater_settings();
// Installs `s` for every updater made afterwards.
void set_updater_settings(UpdaterSettings s);
// Restores the compiled-in settings.
void reset_updater_settings();

}  // namespace corvane::platform::updater
