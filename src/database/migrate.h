#pragma once
// Schema, added columns, seeds and the one-time defaults migration.

#include <sqlite3.h>

#include "base/result.h"

namespace corvane::database {

// Brings an open store up to the current schema. Only a failure to create the
// tables is reported ("failed to create tables: <reason>"); a later step that
// fails is skipped, since each one is safe to retry at the next start.
Status db_migrate(sqlite3* db);

}  // namespace corvane::database
