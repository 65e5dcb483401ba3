# Packages, made by cpack from a build folder (`cpack --config BUILD/CPackConfig.cmake` or the
# `package` target). Each system has its own generator and settings below; what is installed
# comes from the install rules of the programs.

set(CPACK_PACKAGE_NAME quillmere)
set(CPACK_PACKAGE_VENDOR Quillmere)
set(CPACK_PACKAGE_CONTACT "Quillmere developers <quillmere@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_DESCRIPTION
  "Quillmere turns one SVG into the foreground, monochrome and background vector drawables of
an Android adaptive launcher icon. It has a window with a preview (quillmere) and a command
line converter (quillmere-convert) that can also write an Android resource tree.")
# Without the debugging symbols a RelWithDebInfo build carries.
set(CPACK_STRIP_FILES ON)

if(WIN32)
  # The converter with the README, unpacked into a folder of the user's choice.
  install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION .)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME quillmere-convert-${PROJECT_VERSION}-windows-x64)
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
elseif(CMAKE_SYSTEM_NAME STREQUAL "Linux")
  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  # quillmere_VERSION_ARCH.deb, the name apt and dpkg users expect.
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  # Qt loads its display plugins at start: no program links them, so dpkg-shlibdeps cannot see them.
  set(CPACK_DEBIAN_PACKAGE_DEPENDS qt6-qpa-plugins)
  # The window's font where its preferred ones are missing.
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS fonts-liberation2)
endif()

include(CPack)
