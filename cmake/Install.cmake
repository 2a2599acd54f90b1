# Install and package: `cmake --install BUILD [--prefix DIR]` lays out
#   bin/monster-rush                                   the program
#   share/monster-rush/assets, share/monster-rush/assets-gen   its resource store (source and generated)
#   share/applications/monster-rush.desktop, share/icons/hicolor/256x256/apps/monster-rush.png
# The program finds the store relative to itself (../share/monster-rush), so an installed tree may be
# moved; failing that, in the prefix it was configured for. `cpack -G DEB` (scripts/package) makes a
# Debian package of the same files, its dependencies read from the libraries the program links.
include(GNUInstallDirs)

set(MR_PACKAGE_VERSION 1.0.0)
set(MR_INSTALL_STORE ${CMAKE_INSTALL_DATADIR}/monster-rush)
set_property(SOURCE ${CMAKE_SOURCE_DIR}/engine/resources/Resources.cpp APPEND PROPERTY COMPILE_DEFINITIONS
  MR_INSTALL_DATA_DIR="${CMAKE_INSTALL_FULL_DATADIR}/monster-rush")

# The icon, drawn by tools/texgen like the game's textures.
set(MR_ICON ${CMAKE_BINARY_DIR}/icon/monster-rush.png)
add_custom_command(OUTPUT ${MR_ICON}
  COMMAND mr_texgen --icon ${MR_ICON}
  DEPENDS mr_texgen
  COMMENT "Drawing the program's icon")
add_custom_target(mr_icon ALL DEPENDS ${MR_ICON})

install(TARGETS monster-rush RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/ DESTINATION ${MR_INSTALL_STORE}/assets)
install(DIRECTORY ${MR_GENERATED_ASSETS}/ DESTINATION ${MR_INSTALL_STORE}/assets-gen
  PATTERN ".generated" EXCLUDE)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/monster-rush.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${MR_ICON} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME monster-rush)
set(CPACK_PACKAGE_VERSION ${MR_PACKAGE_VERSION})
set(CPACK_PACKAGE_VENDOR "Monster Rush developers")
set(CPACK_PACKAGE_CONTACT "Monster Rush developers <dev@monster-rush.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "3D lane-runner: steer a growing group of monsters down the road")
set(CPACK_PACKAGE_DESCRIPTION "Drag sideways to steer a group of small monsters along a road. Panels add, \
remove or evolve monsters, gates change their type, enemies shoot fireballs and a boss may wait at the goal. \
Progress is saved in the user's data folder.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Depends: the Debian packages of the shared libraries the program links (dpkg-shlibdeps).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Drawing without a display (screenshots, the headless demo) goes through Mesa's EGL.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libegl-mesa0, libgl1-mesa-dri")
include(CPack)

# The package test: cpack makes the .deb, dpkg -x unpacks it into a scratch folder, and the unpacked
# program plays five whole plays headless from its own store.
if(MR_BUILD_TESTS)
  find_program(MR_DPKG_DEB dpkg-deb)
  find_program(MR_DPKG_SHLIBDEPS dpkg-shlibdeps)
  if(MR_DPKG_DEB AND MR_DPKG_SHLIBDEPS)
    add_test(NAME package.deb_installs_and_plays
      COMMAND bash ${CMAKE_SOURCE_DIR}/tests/package/deb-installs-and-plays.sh ${CMAKE_BINARY_DIR}
        ${CMAKE_BINARY_DIR}/package-test)
    set_tests_properties(package.deb_installs_and_plays PROPERTIES TIMEOUT 900 RUN_SERIAL OFF)
  else()
    message(STATUS "dpkg-deb or dpkg-shlibdeps not found: the package test is left out (install dpkg-dev)")
  endif()
endif()
