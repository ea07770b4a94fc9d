#pragma once
// The updater facility: made from the application for each check, it asks
// the release manifest for a newer version, downloads the offered package,
// verifies its minisign signature and installs it.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "base/result.h"
#include "platform/app.h"
#include "platform/updater/settings.h"

namespace corvane::platform::updater {

struct Updater {
  UpdaterSettings settings;
  std::string current_version;
};

// What a check offers; everything the download and install need travels with it.
struct Update {
  std::string version;
  std::string current_version;
  std::optional<std::string> notes;
  std::optional<std::string> pub_date;
  std::string download_url;
  std::string signature;
  UpdaterSettings settings;
};

// The settings in force and the application's version.
Result<Updater> make_updater(App& app);

// An update when the manifest offers a strictly higher version, nothing when not.
Result<std::optional<Update>> check(const Updater& updater);

// Downloads the package. `on_chunk` gets every chunk's length and the announced
// total; `on_finish` runs once the body has ended.
Result<std::string> download(
    const Update& update,
    const std::function<void(std::size_t, std::optional<std::uint64_t>)>& on_chunk,
    const std::function<void()>& on_finish);

// Verifies `package` against the update's signature and the configured key.
Status verify(const Update& update, const std::string& package);

// Replaces the program's executable with the verified package.
Status install(const Update& update, const std::string& package);

}  // namespace corvane::platform::updater
