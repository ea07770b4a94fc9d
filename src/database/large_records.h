#pragma once
// Makes SQLite's large allocations (the record of a large clip as it is
// built) ask for 2 MiB pages, so storing a large copy is not mostly page
// faults. Called once before the first connection opens; later calls, or a
// SQLite already in use, leave it as it is.

namespace corvane::database {

void use_huge_pages_for_large_records();

}  // namespace corvane::database
