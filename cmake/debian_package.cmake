# The Debian package and an install with CMake: the program, its manual page, desktop
# entry, icons, metainfo, copyright file and changelog; blockfall_<version>_<arch>.deb,
# made by cpack -G DEB. Included by the Linux backend.
include(GNUInstallDirs)

# The files made from the project's facts (the top CMakeLists.txt): the manual page and
# the changelog compressed as Debian wants them (best compression, no time stamp), the
# copyright file in Debian's machine-readable format around the licence's own text.
set(blockfall_made ${PROJECT_BINARY_DIR}/data)
execute_process(COMMAND date --utc --rfc-email --date ${BLOCKFALL_RELEASE_DATE}
                OUTPUT_VARIABLE BLOCKFALL_RELEASE_TIME OUTPUT_STRIP_TRAILING_WHITESPACE
                COMMAND_ERROR_IS_FATAL ANY)
file(READ ${PROJECT_SOURCE_DIR}/LICENSE licence)
string(REGEX MATCH "Copyright \\(c\\) ([^\n]+)" copyright_line "${licence}")
set(BLOCKFALL_COPYRIGHT "${CMAKE_MATCH_1}")
string(REGEX REPLACE "^.*Copyright \\(c\\) [^\n]+\n" "" licence_terms "${licence}")
string(STRIP "${licence_terms}" licence_terms)
string(REPLACE "\n" "\n " licence_terms " ${licence_terms}")
string(REPLACE "\n \n" "\n .\n" BLOCKFALL_LICENCE_TERMS "${licence_terms}")
configure_file(${PROJECT_SOURCE_DIR}/data/blockfall.6.in ${blockfall_made}/blockfall.6 @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/data/changelog.in ${blockfall_made}/changelog @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/data/copyright.in ${blockfall_made}/copyright @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/data/blockfall.metainfo.xml.in
               ${blockfall_made}/${BLOCKFALL_APPSTREAM_ID}.metainfo.xml @ONLY)
add_custom_command(OUTPUT ${blockfall_made}/blockfall.6.gz ${blockfall_made}/changelog.gz
                   COMMAND gzip -9nkf blockfall.6 changelog
                   DEPENDS ${blockfall_made}/blockfall.6 ${blockfall_made}/changelog
                   WORKING_DIRECTORY ${blockfall_made} VERBATIM)
add_custom_target(blockfall_documents ALL
                  DEPENDS ${blockfall_made}/blockfall.6.gz ${blockfall_made}/changelog.gz)
# A build of the game alone, as scripts/play makes it, can be installed and packaged.
add_dependencies(blockfall blockfall_documents)

# Debian's policy puts a game in /usr/games, and its doc folder holds a copyright file
# and a changelog of Debian's own formats instead of the licence. An install with CMake
# keeps the program in bin/, where CMake users look for it. Component debian goes into
# the package only, component cmake into an install with CMake only, the rest into both.
install(TARGETS blockfall RUNTIME DESTINATION games COMPONENT debian EXCLUDE_FROM_ALL)
install(FILES ${blockfall_made}/copyright ${blockfall_made}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT debian EXCLUDE_FROM_ALL)
install(TARGETS blockfall RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT cmake)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT cmake)
install(FILES ${PROJECT_SOURCE_DIR}/data/blockfall.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/data/blockfall.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/64x64/apps)
install(FILES ${PROJECT_SOURCE_DIR}/data/blockfall.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${blockfall_made}/${BLOCKFALL_APPSTREAM_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${blockfall_made}/blockfall.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_PACKAGE_NAME blockfall)
set(CPACK_PACKAGE_CONTACT "${BLOCKFALL_CONTACT}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Falling-block puzzle game with a board of any size from 10 to 300 cells")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Pieces of seven shapes, four cells each, fall one by one into a board
whose height and width the player chooses when the game starts. Turning
and shifting them fills whole rows, which are removed and scored; the
rows above sink. Each piece keeps its colour and a white outline after
it has landed.

The game asks its two questions in the terminal it is started from and
plays in a window of its own on an X11 or Wayland desktop.")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The libraries and their least versions come from the binary itself (dpkg-shlibdeps), so
# that a package built on a newer system does not claim to run on an older one; the font
# is read at run time, which no tool can see, and so is libdecor's plugin, which SDL loads
# to draw the window's title bar on Wayland and which SDL's package only recommends.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-wqy-zenhei | fonts-noto-cjk, libdecor-0-plugin-1-cairo")
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_COMPONENTS_ALL Unspecified debian)
set(CPACK_STRIP_FILES ON)
include(CPack)
