# Precompiled headers for the C++ targets with several sources, so that a
# build from scratch parses GoogleTest, the toolkit and the most used standard
# headers once per target instead of once per source.
#
# Included at the end of the top-level CMakeLists.txt, it walks every target
# defined so far. CORVANE_PRECOMPILED_HEADERS turns it on or off. It is on by
# default only in the sanitized build without a compiler launcher (CI's from a
# clean clone). With ccache the cache serves the sources better. In the
# optimised build GCC 12 reports a false -Warray-bounds from inside <string>
# when the header comes precompiled (read as text it is a system header and
# stays quiet), which warnings-as-errors turns into a failed build.

if(CORVANE_SANITIZERS AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  set(_pch_default ON)
else()
  set(_pch_default OFF)
endif()
option(CORVANE_PRECOMPILED_HEADERS "Precompile the heavy headers of each C++ target" ${_pch_default})

# What pays, as measured on this code (compile time of a target's sources with
# and without, plus the precompiling): GoogleTest for a test program of four
# sources or more; a few standard headers for a library of six or more; the
# toolkit for a target where three or more sources include it. A larger set
# (gmock, nlohmann/json, more of the standard library) took GoogleTest's gain
# away again: loading the bigger header into every source cost what it saved.
set(CORVANE_PCH_TESTS <gtest/gtest.h>)
set(CORVANE_PCH_TESTS_MIN 4)
set(CORVANE_PCH_COMMON <functional> <memory> <mutex> <optional> <string> <vector>)
set(CORVANE_PCH_COMMON_MIN 6)
# The toolkit's headers define macros that other sources should not see.
set(CORVANE_PCH_TOOLKIT gtk/gtk.h)
set(CORVANE_PCH_TOOLKIT_MIN 3)

function(_corvane_pch_cxx_sources target out)
  get_target_property(sources ${target} SOURCES)
  get_target_property(dir ${target} SOURCE_DIR)
  set(found "")
  foreach(src IN LISTS sources)
    if(src MATCHES "\\.(cpp|cc|cxx)$" AND NOT src MATCHES "\\$<")
      cmake_path(ABSOLUTE_PATH src BASE_DIRECTORY "${dir}" OUTPUT_VARIABLE abs)
      list(APPEND found "${abs}")
    endif()
  endforeach()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

function(_corvane_pch_target target)
  get_target_property(type ${target} TYPE)
  if(NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|OBJECT_LIBRARY)$")
    return()
  endif()
  get_target_property(imported ${target} IMPORTED)
  if(imported)
    return()
  endif()
  _corvane_pch_cxx_sources(${target} sources)
  list(LENGTH sources count)
  set(headers "")
  get_target_property(libs ${target} LINK_LIBRARIES)
  if("GTest::gtest" IN_LIST libs)
    if(count GREATER_EQUAL CORVANE_PCH_TESTS_MIN)
      list(APPEND headers ${CORVANE_PCH_TESTS})
    endif()
  elseif(count GREATER_EQUAL CORVANE_PCH_COMMON_MIN)
    list(APPEND headers ${CORVANE_PCH_COMMON})
  endif()
  foreach(header IN LISTS CORVANE_PCH_TOOLKIT)
    set(users 0)
    foreach(src IN LISTS sources)
      if(EXISTS "${src}")
        file(STRINGS "${src}" hits REGEX "^#include <${header}>")
        if(hits)
          math(EXPR users "${users} + 1")
        endif()
      endif()
    endforeach()
    if(users GREATER_EQUAL CORVANE_PCH_TOOLKIT_MIN)
      list(APPEND headers <${header}>)
    endif()
  endforeach()
  if(NOT headers)
    return()
  endif()
  list(TRANSFORM headers REPLACE "^(.+)$" "$<$<COMPILE_LANGUAGE:CXX>:\\1>")
  target_precompile_headers(${target} PRIVATE ${headers})
endfunction()

function(_corvane_pch_directory dir)
  get_property(targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    _corvane_pch_target(${target})
  endforeach()
  get_property(subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    _corvane_pch_directory("${sub}")
  endforeach()
endfunction()

if(CORVANE_PRECOMPILED_HEADERS)
  _corvane_pch_directory("${CMAKE_SOURCE_DIR}")
endif()
