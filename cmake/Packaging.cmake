# The installed game: both programs with the version they print, the content,
# the desktop entry, icons, AppStream metainfo and man pages, and the Debian
# package made from them (cpack -G DEB in the build folder).
#
# Installed layout (the programs look for share/ulvaro beside their own bin/):
#   bin/ulvaro, bin/ulvaro-sim, share/ulvaro/ (content), share/applications/,
#   share/icons/hicolor/, share/metainfo/, share/man/man6/

# The desktop's name for the game: desktop entry, metainfo and icon files.
set(ULVARO_APP_ID "org.ulvaro.Ulvaro" CACHE STRING "Reverse-DNS id of the desktop entry, metainfo and icon")
# The web folder where the pictures of docs/ are published; software centres show them.
set(ULVARO_SCREENSHOT_URL "https://www.example.org/ulvaro/screenshots" CACHE STRING
    "Web address of the published docs/ screenshots, for the AppStream metainfo")
set(ULVARO_MAINTAINER "The Ulvaro developers <ulvaro@example.org>" CACHE STRING "Maintainer of the Debian package")

# In the build tree the programs find the content through this link.
file(CREATE_LINK ${PROJECT_SOURCE_DIR}/content ${PROJECT_BINARY_DIR}/content SYMBOLIC)

# --version: the project's version, and the commit of a checkout, stamped at every build.
find_package(Git QUIET)
set(ULVARO_VERSION_SOURCE ${PROJECT_BINARY_DIR}/generated/Version.cpp)
add_custom_target(ulvaro_version_stamp
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -DOUT=${ULVARO_VERSION_SOURCE}
          -DVERSION=${PROJECT_VERSION} -DGIT_EXECUTABLE=${GIT_EXECUTABLE}
          -P ${CMAKE_CURRENT_LIST_DIR}/WriteVersion.cmake
  BYPRODUCTS ${ULVARO_VERSION_SOURCE}
  COMMENT "Stamping the version" VERBATIM)
add_library(ulvaro_version STATIC ${ULVARO_VERSION_SOURCE})
add_dependencies(ulvaro_version ulvaro_version_stamp)
target_include_directories(ulvaro_version PRIVATE ${PROJECT_SOURCE_DIR}/src)

set(ULVARO_DIST ${PROJECT_SOURCE_DIR}/dist)
set(ULVARO_DIST_OUT ${PROJECT_BINARY_DIR}/dist)
find_program(GZIP gzip)

# A man page of dist/ with the version filled in, compressed as Debian keeps them.
function(ulvaro_man_page name)
  configure_file(${ULVARO_DIST}/${name}.6 ${ULVARO_DIST_OUT}/man/${name}.6 @ONLY)
  if(GZIP)
    add_custom_command(OUTPUT ${ULVARO_DIST_OUT}/man/${name}.6.gz
                       COMMAND ${GZIP} -9nkf ${ULVARO_DIST_OUT}/man/${name}.6
                       DEPENDS ${ULVARO_DIST_OUT}/man/${name}.6 VERBATIM)
    add_custom_target(ulvaro_man_${name} ALL DEPENDS ${ULVARO_DIST_OUT}/man/${name}.6.gz)
    install(FILES ${ULVARO_DIST_OUT}/man/${name}.6.gz DESTINATION share/man/man6)
  else()
    install(FILES ${ULVARO_DIST_OUT}/man/${name}.6 DESTINATION share/man/man6)
  endif()
endfunction()

install(DIRECTORY ${PROJECT_SOURCE_DIR}/content/ DESTINATION share/ulvaro)

if(TARGET ulvaro-sim)
  target_link_libraries(ulvaro-sim PRIVATE ulvaro_version)
  install(TARGETS ulvaro-sim RUNTIME DESTINATION bin)
  ulvaro_man_page(ulvaro-sim)
endif()

if(EMSCRIPTEN)
  # The browser's game is build-web/ itself, put on a web host as it is.
  target_link_libraries(ulvaro PRIVATE ulvaro_version)
elseif(TARGET ulvaro)
  target_link_libraries(ulvaro PRIVATE ulvaro_version)
  install(TARGETS ulvaro RUNTIME DESTINATION bin)
  ulvaro_man_page(ulvaro)

  configure_file(${ULVARO_DIST}/ulvaro.desktop.in ${ULVARO_DIST_OUT}/${ULVARO_APP_ID}.desktop @ONLY)
  install(FILES ${ULVARO_DIST_OUT}/${ULVARO_APP_ID}.desktop DESTINATION share/applications)
  configure_file(${ULVARO_DIST}/ulvaro.metainfo.xml.in ${ULVARO_DIST_OUT}/${ULVARO_APP_ID}.metainfo.xml @ONLY)
  install(FILES ${ULVARO_DIST_OUT}/${ULVARO_APP_ID}.metainfo.xml DESTINATION share/metainfo)

  # The icon is drawn once, as SVG; the PNG sizes are rendered from it here.
  install(FILES ${ULVARO_DIST}/ulvaro.svg DESTINATION share/icons/hicolor/scalable/apps
          RENAME ${ULVARO_APP_ID}.svg)
  find_program(RSVG_CONVERT rsvg-convert)
  if(RSVG_CONVERT)
    set(pngs)
    foreach(size 48 128 256)
      set(png ${ULVARO_DIST_OUT}/icons/${size}x${size}/${ULVARO_APP_ID}.png)
      add_custom_command(OUTPUT ${png}
                         COMMAND ${CMAKE_COMMAND} -E make_directory ${ULVARO_DIST_OUT}/icons/${size}x${size}
                         COMMAND ${RSVG_CONVERT} -w ${size} -h ${size} -o ${png} ${ULVARO_DIST}/ulvaro.svg
                         DEPENDS ${ULVARO_DIST}/ulvaro.svg VERBATIM)
      list(APPEND pngs ${png})
      install(FILES ${png} DESTINATION share/icons/hicolor/${size}x${size}/apps)
    endforeach()
    add_custom_target(ulvaro_icons ALL DEPENDS ${pngs})
  else()
    message(WARNING "rsvg-convert not found (Debian package librsvg2-bin): only the SVG icon is installed")
  endif()
endif()

# The Debian package: its runtime libraries are read off the programs by
# dpkg-shlibdeps (SDL2, SQLite, ...); the fonts the view loads are named here.
set(CPACK_PACKAGE_NAME ulvaro)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${ULVARO_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "ambulance medic game with a simulated patient")
set(CPACK_PACKAGE_DESCRIPTION "\
Each call brings a patient whose heart rhythm, circulation, breathing and\n\
brain are simulated and shown on a bedside monitor. Examine, treat, choose\n\
home or hospital and name the diagnosis; the pay buys equipment, drug\n\
permits and courses.\n\
.\n\
Includes ulvaro-sim, the game without a window, for balance runs and replays.")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
include(CPack)
