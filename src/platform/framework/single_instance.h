#pragma once
// One running program per data folder. The first start holds a lock on a
// file beside the store for the life of its process and listens on a socket
// in the user's runtime folder; a later start on the same folder asks that
// program to show itself instead of running a second one.

#include <chrono>
#include <filesystem>
#include <functional>

#include "base/result.h"

namespace corvane::platform {

// Takes the lock on `data_dir`/corvane.lock: true when this process now holds
// it (until it ends or execs), false when another process holds it.
Result<bool> claim_data_folder(const std::filesystem::path& data_dir);

// The socket of the program that holds `data_dir`, inside `runtime_dir`.
std::filesystem::path instance_socket(const std::filesystem::path& runtime_dir,
                                      const std::filesystem::path& data_dir);

// Answers later starts on `socket` for the life of the process: each request
// to show runs `on_show` on the listening thread and is then acknowledged.
Status listen_for_later_starts(const std::filesystem::path& socket, std::function<void()> on_show);

// What a later start hears when it asks the program holding the folder.
enum class HandOver {
  shown,   // it has shown itself
  absent,  // nobody listens, or the connection ended unanswered: the
           // holder is still starting or is ending
  silent,  // it took the request but did not answer in time
};

// Asks the program listening on `socket` to show itself, waiting at most
// `timeout` for its answer.
HandOver ask_running_instance_to_show(const std::filesystem::path& socket,
                                      std::chrono::milliseconds timeout);

}  // namespace corvane::platform
