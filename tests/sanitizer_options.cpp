// The sanitizers' defaults for the unit tests of a sanitized build, read by
// their runtimes at start (ASAN_OPTIONS, UBSAN_OPTIONS and LSAN_OPTIONS still
// override them). The build stops at the first report of either; these make
// the report show the whole way to it.

extern "C" const char* __asan_default_options() { return "detect_stack_use_after_return=1"; }

extern "C" const char* __ubsan_default_options() { return "print_stacktrace=1"; }

// What the toolkit keeps until the process ends, by design: fontconfig's
// configuration (loaded with every window that draws text) and the script
// engine's own tables (with every web view).
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n"
         "leak:libjavascriptcoregtk-4.1.so\n";
}
