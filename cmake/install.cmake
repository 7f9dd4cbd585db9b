# Installing the game like any Linux game, and its Debian package: the executable, the data folder,
# a desktop entry, icons, AppStream metadata, a manual page and the README. Included from the top
# CMakeLists.txt once the targets `gloamwright`, `gw_make_assets`, `engine` and `data_folder` exist.

include(GNUInstallDirs)

# The desktop entry and the AppStream component share this id; the project's site names it.
set(GW_APP_ID "org.example.gloamwright" CACHE STRING "Reverse-DNS id of the desktop entry and metadata")
set(GW_SITE "https://gloamwright.example.org")

# The installed game finds its data the same relative way from its bin folder, so a moved or copied
# install tree still works; the absolute folder is only the fallback when the executable's own folder
# cannot be told.
file(RELATIVE_PATH GW_DATA_FROM_BIN "${CMAKE_INSTALL_FULL_BINDIR}"
     "${CMAKE_INSTALL_FULL_DATADIR}/gloamwright")
target_compile_definitions(engine PRIVATE GW_DATA_FROM_BIN="${GW_DATA_FROM_BIN}"
                                          GW_INSTALL_DATA_DIR="${CMAKE_INSTALL_FULL_DATADIR}/gloamwright")

# Generated here: the manual page (from the same tables as --help), the desktop icon at every size,
# the desktop entry and the metadata.
set(GW_DIST_OUT ${CMAKE_BINARY_DIR}/dist)
add_custom_command(OUTPUT ${GW_DIST_OUT}/gloamwright.6
  COMMAND ${CMAKE_COMMAND} -E make_directory ${GW_DIST_OUT}
  COMMAND gloamwright man-page --out ${GW_DIST_OUT}/gloamwright.6
  DEPENDS gloamwright
  COMMENT "Writing the manual page"
  VERBATIM)
add_custom_command(OUTPUT ${GW_DIST_OUT}/icons.stamp
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${GW_DIST_OUT}/icons
  COMMAND gw_make_assets --out ${GW_DIST_OUT} --only app-icon
  COMMAND ${CMAKE_COMMAND} -E touch ${GW_DIST_OUT}/icons.stamp
  DEPENDS gw_make_assets
  COMMENT "Painting the desktop icon"
  VERBATIM)
add_custom_target(dist_files ALL DEPENDS ${GW_DIST_OUT}/gloamwright.6 ${GW_DIST_OUT}/icons.stamp)
configure_file(${CMAKE_SOURCE_DIR}/packaging/gloamwright.desktop.in ${GW_DIST_OUT}/${GW_APP_ID}.desktop @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/packaging/gloamwright.metainfo.xml.in
               ${GW_DIST_OUT}/${GW_APP_ID}.metainfo.xml @ONLY)

install(TARGETS gloamwright RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The trailing slash installs the folder's contents: the generated art and sound with the
# repository's hand-made files laid over them, exactly as the build's data folder.
install(DIRECTORY ${GW_DATA_OUT}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/gloamwright)
install(FILES ${GW_DIST_OUT}/${GW_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${GW_DIST_OUT}/${GW_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(DIRECTORY ${GW_DIST_OUT}/icons/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
install(FILES ${GW_DIST_OUT}/gloamwright.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})

# ---- the Debian package (cpack -G DEB) -------------------------------------------------------
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME gloamwright)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Gloamwright developers")
set(CPACK_PACKAGE_CONTACT "The Gloamwright developers <games@gloamwright.example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "turn-based battle game with roguelike tower runs")
set(CPACK_PACKAGE_HOMEPAGE_URL ${GW_SITE})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries the executable links decide the Depends (dpkg-shlibdeps; fontconfig brings a font).
# Opening the download page and the update check's HTTPS are optional extras.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, ca-certificates")
set(CPACK_PACKAGE_DESCRIPTION
  "Six Sinners, each wearing one of several identities, climb a ten-floor tower
of generated room maps and fight coin-flip clashes shaped by sanity, stagger,
statuses, resonance and sin resources. Between runs the player draws new
identities with tokens, claims missions, and forges custom identities in
builder runs. Every character and creature is drawn by the game itself.")
include(CPack)
