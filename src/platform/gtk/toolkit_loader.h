#pragma once
// The program's binary does not name the toolkit libraries (WebKit, GTK and
// what only they bring) as needed: the build drops them, so the dynamic
// loader does not spend a start's first tenth of a second binding them before
// anything runs, and capture starts first. load_toolkit then loads them; the
// program's calls into them are bound lazily, at the first call, which must
// come after it. Another thread that opens modules with g_module_open before
// then (gdk-pixbuf's image loaders) calls it first: a toolkit library's
// constructor takes GModule's lock while the load holds the dynamic loader's.
// Where the libraries are linked as usual (the tests), loading them again
// changes nothing.

#include "base/result.h"

namespace corvane::platform::gtk {

// Loads every toolkit library into the global scope; the first time only,
// later calls answer the first answer. Any thread.
Status load_toolkit();

}  // namespace corvane::platform::gtk
