# The front end compiled into the program.
#
# corvane_add_embedded_assets(<target>) adds to <target> a generated source that
# holds every file of the front end's build output (ui/, built with npm in this
# build folder) as the asset table of src/platform/assets/assets.h. The front end
# is rebuilt when a file under ui/src or ui/static, or one of its config files,
# changes. Each build folder keeps its own output, SvelteKit working folder and
# Vite cache, so several build folders can build at the same time.
#
# Run as a script (cmake -DUI_DIR=.. -DWORK_DIR=.. -P EmbeddedAssets.cmake) it
# performs the front-end build step itself.

if(CMAKE_SCRIPT_MODE_FILE)
  if(NOT EXISTS "${UI_DIR}/node_modules")
    message(FATAL_ERROR "${UI_DIR}/node_modules is missing: run scripts/setup.sh (npm ci in ui/)")
  endif()
  # SvelteKit leaves earlier builds' files in its output folder; start afresh so
  # no stale script lands in the table.
  file(REMOVE_RECURSE "${WORK_DIR}/kit/output" "${WORK_DIR}/dist")
  set(ENV{CORVANE_UI_OUT_DIR} "${WORK_DIR}/dist")
  set(ENV{CORVANE_UI_WORK_DIR} "${WORK_DIR}/kit")
  set(ENV{CORVANE_UI_CACHE_DIR} "${WORK_DIR}/cache")
  # The pages name the maker's site after the update manifest's origin.
  file(READ "${WORK_DIR}/update-endpoint.txt" endpoint)
  set(ENV{CORVANE_UPDATE_ENDPOINT} "${endpoint}")
  # The build's chatter (among it SvelteKit's note that tsconfig.json does not
  # extend this build folder's generated config) is shown only when it fails.
  execute_process(COMMAND "${NPM}" run --silent build -- --logLevel warn
                  WORKING_DIRECTORY "${UI_DIR}" RESULT_VARIABLE failed
                  OUTPUT_VARIABLE log ERROR_VARIABLE log)
  if(failed)
    message(FATAL_ERROR "The front-end build failed:\n${log}")
  endif()
  file(TOUCH "${WORK_DIR}/dist.stamp")
  return()
endif()

include(UpdateSettings)
find_package(PkgConfig REQUIRED)
pkg_check_modules(CORVANE_BROTLIENC REQUIRED IMPORTED_TARGET libbrotlienc)
pkg_check_modules(CORVANE_SODIUM REQUIRED IMPORTED_TARGET libsodium)
find_program(CORVANE_NPM npm REQUIRED)

if(NOT TARGET corvane_embed_assets)
  add_executable(corvane_embed_assets "${CMAKE_SOURCE_DIR}/tools/embed_assets/embed_assets.cpp")
  target_link_libraries(corvane_embed_assets PRIVATE PkgConfig::CORVANE_BROTLIENC PkgConfig::CORVANE_SODIUM)
endif()

function(corvane_add_embedded_assets target)
  set(ui "${CMAKE_SOURCE_DIR}/ui")
  set(work "${CMAKE_BINARY_DIR}/ui")
  set(generated "${CMAKE_CURRENT_BINARY_DIR}/embedded_assets.cpp")

  file(GLOB_RECURSE inputs CONFIGURE_DEPENDS "${ui}/src/*" "${ui}/static/*")
  list(APPEND inputs "${ui}/package.json" "${ui}/package-lock.json" "${ui}/svelte.config.js"
       "${ui}/vite.config.ts" "${ui}/tsconfig.json")

  # Node finds the packages of the server-side build output, which lies here,
  # by walking up from it: give this folder the front end's packages.
  file(MAKE_DIRECTORY "${work}")
  # Rewritten only when the address changes, so that a change rebuilds the pages.
  file(CONFIGURE OUTPUT "${work}/update-endpoint.txt" CONTENT "${CORVANE_UPDATE_ENDPOINT}")
  if(NOT EXISTS "${work}/node_modules" AND NOT IS_SYMLINK "${work}/node_modules")
    file(CREATE_LINK "${ui}/node_modules" "${work}/node_modules" SYMBOLIC)
  endif()

  add_custom_command(
    OUTPUT "${work}/dist.stamp"
    COMMAND "${CMAKE_COMMAND}" -DUI_DIR=${ui} -DWORK_DIR=${work} -DNPM=${CORVANE_NPM}
            -P "${CMAKE_SOURCE_DIR}/cmake/EmbeddedAssets.cmake"
    DEPENDS ${inputs} "${work}/update-endpoint.txt" "${CMAKE_SOURCE_DIR}/cmake/EmbeddedAssets.cmake"
    COMMENT "Building the front end"
    VERBATIM)
  add_custom_command(
    OUTPUT "${generated}"
    COMMAND corvane_embed_assets "${work}/dist" "${generated}"
    DEPENDS "${work}/dist.stamp" corvane_embed_assets
    COMMENT "Embedding the front end"
    VERBATIM)
  target_sources(${target} PRIVATE "${generated}")
endfunction()
