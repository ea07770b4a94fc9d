#pragma once
// The store handle as managed state, looked up by every command that reads
// or writes the store.

#include "database/db_handle.h"

namespace corvane::app {

struct DbState {
  database::DbHandle db;
};

}  // namespace corvane::app
