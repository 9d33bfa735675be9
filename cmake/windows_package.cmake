# The Windows download: one zip with the game, the README and the licence side by side,
# blockfall-<version>-windows-x64.zip, made by cpack -G ZIP.
install(TARGETS blockfall RUNTIME DESTINATION .)
install(FILES README.md LICENSE DESTINATION .)

set(CPACK_PACKAGE_NAME blockfall)
set(CPACK_PACKAGE_FILE_NAME blockfall-${PROJECT_VERSION}-windows-x64)
set(CPACK_GENERATOR ZIP)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
set(CPACK_STRIP_FILES ON)
include(CPack)
