# Runs at install time (see DesktopInstall.cmake): writes the desktop entry
# from CORVANE_DESKTOP_ENTRY_TEMPLATE with its Exec line naming the installed
# executable.
get_filename_component(_prefix "${CMAKE_INSTALL_PREFIX}" ABSOLUTE)
set(_exe "${_prefix}/bin/corvane")

# The path as one quoted argument of an Exec line: inside the quotes `"`,
# "`", `$` and `\` take a backslash; the entry's string escaping then doubles
# every backslash, and a `%` is written `%%`.
string(REPLACE "\\" "\\\\" _arg "${_exe}")
string(REPLACE "\"" "\\\"" _arg "${_arg}")
string(REPLACE "`" "\\`" _arg "${_arg}")
string(REPLACE "$" "\\$" _arg "${_arg}")
string(REPLACE "\\" "\\\\" _arg "${_arg}")
string(REPLACE "%" "%%" _arg "${_arg}")
set(CORVANE_EXEC "\"${_arg}\"")

set(_entry "$ENV{DESTDIR}${_prefix}/share/applications/com.corvane.app.desktop")
message(STATUS "Installing: ${_entry}")
configure_file("${CORVANE_DESKTOP_ENTRY_TEMPLATE}" "${_entry}" @ONLY)
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${_entry}")
