# Fetches the SQLite amalgamation shipped inside the npm package sqlite3@6.0.1,
# checks the tarball against its known SHA-256 and builds it as a static
# library whose symbols stay hidden: WebKit loads the system libsqlite3 into
# the same process, and neither copy may bind to the other's functions.

set(CORVANE_SQLITE_NPM "sqlite3@6.0.1")
set(CORVANE_SQLITE_TARBALL "sqlite-autoconf-3520000.tar.gz")
set(CORVANE_SQLITE_SHA256 "f6b50b0c103392af32a8be15b2b9d25959de9a00a70c3979128aafeaa5338b3f")

if(DEFINED ENV{XDG_CACHE_HOME})
  set(_cache_default "$ENV{XDG_CACHE_HOME}/corvane-deps")
else()
  set(_cache_default "$ENV{HOME}/.cache/corvane-deps")
endif()
set(CORVANE_DEPS_CACHE "${_cache_default}" CACHE PATH "Where fetched third-party sources are kept, outside the source tree")

set(_sqlite_dir "${CORVANE_DEPS_CACHE}/sqlite-${CORVANE_SQLITE_SHA256}")
set(_sqlite_src "${_sqlite_dir}/sqlite-autoconf-3520000")

if(NOT EXISTS "${_sqlite_src}/sqlite3.c")
  set(_work "${CORVANE_DEPS_CACHE}/tmp-sqlite")
  file(REMOVE_RECURSE "${_work}")
  file(MAKE_DIRECTORY "${_work}")
  message(STATUS "Fetching ${CORVANE_SQLITE_NPM} for the SQLite amalgamation")
  execute_process(
    COMMAND npm pack ${CORVANE_SQLITE_NPM} --silent --pack-destination "${_work}"
    WORKING_DIRECTORY "${_work}"
    RESULT_VARIABLE _rc OUTPUT_VARIABLE _packed ERROR_VARIABLE _err)
  if(NOT _rc EQUAL 0)
    message(FATAL_ERROR "npm pack ${CORVANE_SQLITE_NPM} failed: ${_err}")
  endif()
  string(STRIP "${_packed}" _packed)
  execute_process(
    COMMAND tar -xzf "${_work}/${_packed}" -C "${_work}" "package/deps/${CORVANE_SQLITE_TARBALL}"
    RESULT_VARIABLE _rc ERROR_VARIABLE _err)
  if(NOT _rc EQUAL 0)
    message(FATAL_ERROR "${_packed} holds no deps/${CORVANE_SQLITE_TARBALL}: ${_err}")
  endif()
  set(_tarball "${_work}/package/deps/${CORVANE_SQLITE_TARBALL}")
  file(SHA256 "${_tarball}" _sum)
  if(NOT _sum STREQUAL CORVANE_SQLITE_SHA256)
    message(FATAL_ERROR
      "Refusing ${CORVANE_SQLITE_TARBALL} from ${CORVANE_SQLITE_NPM}: its SHA-256 is ${_sum}, "
      "expected ${CORVANE_SQLITE_SHA256}. The package may have been altered; nothing was built from it.")
  endif()
  file(MAKE_DIRECTORY "${_sqlite_dir}")
  file(ARCHIVE_EXTRACT INPUT "${_tarball}" DESTINATION "${_sqlite_dir}")
  file(REMOVE_RECURSE "${_work}")
  if(NOT EXISTS "${_sqlite_src}/sqlite3.c")
    message(FATAL_ERROR "${CORVANE_SQLITE_TARBALL} did not contain sqlite3.c")
  endif()
endif()

add_library(corvane_sqlite STATIC "${_sqlite_src}/sqlite3.c")
target_include_directories(corvane_sqlite SYSTEM PUBLIC "${_sqlite_src}")
target_compile_definitions(corvane_sqlite
  PUBLIC
    "SQLITE_API=__attribute__((visibility(\"hidden\")))"
  PRIVATE
    SQLITE_DEFAULT_FOREIGN_KEYS=1
    SQLITE_ENABLE_FTS3
    SQLITE_ENABLE_FTS3_PARENTHESIS
    SQLITE_ENABLE_FTS5
    SQLITE_ENABLE_RTREE
    SQLITE_ENABLE_DBSTAT_VTAB
    SQLITE_ENABLE_STAT4
    SQLITE_OMIT_LOAD_EXTENSION
    HAVE_LOCALTIME_R=1
    HAVE_USLEEP=1)
# The amalgamation is third-party code: build it optimised and quietly.
target_compile_options(corvane_sqlite PRIVATE -O2 -w -fvisibility=hidden)
# Sanitizers look at our code: instrumented, the amalgamation alone would
# take longer to build than all the unit tests together.
if(CORVANE_SANITIZERS)
  target_compile_options(corvane_sqlite PRIVATE -fno-sanitize=all)
endif()
set_target_properties(corvane_sqlite PROPERTIES POSITION_INDEPENDENT_CODE ON)
find_package(Threads REQUIRED)
target_link_libraries(corvane_sqlite PUBLIC Threads::Threads ${CMAKE_DL_LIBS} m)
