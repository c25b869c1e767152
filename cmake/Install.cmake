# Installing and packaging: the program, its assets, the launcher entry, the icon at the sizes
# launchers ask for, the AppStream description and the docs, to the usual places under the
# prefix; and a Debian package of them (cpack -G DEB, see scripts/package.sh).
#
# The installed program finds its assets in ../share/smoulder beside itself, so the tree works
# from any prefix (a package's /usr, a test's temporary folder) and any working folder.
include(GNUInstallDirs)

set(SMOULDER_VERSION 1.0.0 CACHE STRING "The version the package and the AppStream release carry")
set(SMOULDER_RELEASE_DATE 2027-01-03 CACHE STRING "The date of that release (YYYY-MM-DD)")
# A publisher sets these to a domain of its own: the component id is reverse-DNS by rule, and
# the screenshots' addresses are where software centres fetch the pictures from.
set(SMOULDER_HOMEPAGE "https://smoulder.example.org" CACHE STRING "The app's web page")
set(SMOULDER_APPSTREAM_ID "org.example.smoulder" CACHE STRING "The AppStream component id (reverse-DNS)")
set(SMOULDER_MAINTAINER "The Smoulder developers <smoulder@example.org>" CACHE STRING
    "The package's maintainer")

set(SMOULDER_PACKAGING_DIR ${CMAKE_SOURCE_DIR}/packaging)
set(SMOULDER_METAINFO ${CMAKE_BINARY_DIR}/packaging/${SMOULDER_APPSTREAM_ID}.metainfo.xml)
configure_file(${SMOULDER_PACKAGING_DIR}/smoulder.metainfo.xml.in ${SMOULDER_METAINFO} @ONLY)

# The icon's PNGs, rasterised from its SVG at build time (so they never drift from it).
set(SMOULDER_ICON_SIZES 16 22 24 32 48 64 128 256 512)
set(SMOULDER_ICON_DIR ${CMAKE_BINARY_DIR}/packaging/icons)
set(icon_pngs)
foreach(size ${SMOULDER_ICON_SIZES})
  list(APPEND icon_pngs ${SMOULDER_ICON_DIR}/${size}x${size}/apps/smoulder.png)
endforeach()
add_custom_command(OUTPUT ${icon_pngs}
  COMMAND smoulder-icons ${SMOULDER_PACKAGING_DIR}/smoulder.svg ${SMOULDER_ICON_DIR} ${SMOULDER_ICON_SIZES}
  DEPENDS smoulder-icons ${SMOULDER_PACKAGING_DIR}/smoulder.svg
  COMMENT "Rasterising the app icon")
add_custom_target(smoulder_icons ALL DEPENDS ${icon_pngs})

install(TARGETS smoulder RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/smoulder)
install(FILES ${SMOULDER_PACKAGING_DIR}/smoulder.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${SMOULDER_PACKAGING_DIR}/smoulder.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(DIRECTORY ${SMOULDER_ICON_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
install(FILES ${SMOULDER_METAINFO} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${CMAKE_SOURCE_DIR}/README.md ${SMOULDER_PACKAGING_DIR}/copyright
  DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/smoulder)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/docs/ DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/smoulder/docs)

# The installed tree (installed into a temporary prefix and run from another folder) and the
# launcher files under their validators.
add_test(NAME packaging/installed-tree
  COMMAND sh ${CMAKE_SOURCE_DIR}/tests/packaging/installed-tree.sh ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR})
string(JOIN " " smoulder_run_prefix ${CMAKE_CROSSCOMPILING_EMULATOR})
set_tests_properties(packaging/installed-tree PROPERTIES LABELS packaging
  ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_RENDER_DRIVER=software;SDL_AUDIODRIVER=dummy;SMOULDER_RUN_PREFIX=${smoulder_run_prefix}")
add_test(NAME packaging/launcher-files
  COMMAND sh ${CMAKE_SOURCE_DIR}/tests/packaging/validate-launcher-files.sh
    ${CMAKE_SOURCE_DIR}/packaging/smoulder.desktop ${SMOULDER_METAINFO})
set_tests_properties(packaging/launcher-files PROPERTIES LABELS packaging SKIP_RETURN_CODE 77)

# The Debian package. Its dependencies are what the program links, as dpkg-shlibdeps reads them
# from the binary; the fonts travel inside the assets, so nothing else is needed at run time.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME smoulder)
set(CPACK_PACKAGE_VERSION ${SMOULDER_VERSION})
set(CPACK_PACKAGE_VENDOR "The Smoulder developers")
set(CPACK_PACKAGE_CONTACT ${SMOULDER_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "small simulators: smoke, vape, roll your own, play with lighters")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "A phone toy made of small simulators: a virtual cigarette, cigar or pipe, a vape, a rolling "
  "workshop, and lighters, tasers and hair trimmers that answer touch and shaking with "
  "animation, sound and the torch. For Linux desktops and Linux phones.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES TRUE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${SMOULDER_HOMEPAGE})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
