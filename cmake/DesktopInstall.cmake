# `cmake --install build` puts Corvane where a desktop finds it: the one
# executable under bin/, its desktop entry under share/applications and its
# icon under share/icons/hicolor. The executable updates itself in place, so
# the default prefix is the user's own ~/.local.
install(TARGETS corvane RUNTIME DESTINATION bin)

set(_icons "${CMAKE_SOURCE_DIR}/icons")
foreach(pair IN ITEMS "32x32.png:32x32" "128x128.png:128x128" "128x128@2x.png:256x256"
                      "icon.png:512x512")
  string(REPLACE ":" ";" pair "${pair}")
  list(GET pair 0 file)
  list(GET pair 1 size)
  install(FILES "${_icons}/${file}" DESTINATION "share/icons/hicolor/${size}/apps"
          RENAME com.corvane.app.png)
endforeach()

# The entry's Exec line names the installed executable, so it is written at
# install time, when the prefix given to `cmake --install --prefix` is known.
install(CODE "set(CORVANE_DESKTOP_ENTRY_TEMPLATE \"${CMAKE_SOURCE_DIR}/cmake/com.corvane.app.desktop.in\")")
install(SCRIPT "${CMAKE_SOURCE_DIR}/cmake/InstallDesktopEntry.cmake")
