#pragma once
// What file SQLite actually opened: the status of its own descriptor, taken
// the moment the descriptor was made, so that a path swapped before or after
// cannot pass for the file the connection writes to.

#include <sys/stat.h>

#include <functional>
#include <optional>

namespace corvane::database {

// Runs `open`, which opens one database file through SQLite on this thread,
// and answers the status of the last descriptor SQLite made meanwhile, or
// nothing when it made none (it reused one it held, or it failed).
std::optional<struct stat> status_of_opened_file(const std::function<void()>& open);

}  // namespace corvane::database
