# The Windows download: one zip with the game, the README and the licence side by side,
# and what the README links in docs/ (its pictures, the page on how the code is built)
# beside them, where its links find them; blockfall-<version>-windows-x64.zip, made by
# cpack -G ZIP.
install(TARGETS blockfall RUNTIME DESTINATION .)
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION .)
file(STRINGS ${PROJECT_SOURCE_DIR}/README.md readme_link_lines REGEX "\\]\\(docs/[^)]+\\)")
foreach(line IN LISTS readme_link_lines)
  string(REGEX MATCHALL "\\]\\(docs/[^)]+\\)" links "${line}")
  foreach(link IN LISTS links)
    string(REGEX REPLACE "^\\]\\((docs/[^)]+)\\)$" "\\1" linked "${link}")
    install(FILES ${PROJECT_SOURCE_DIR}/${linked} DESTINATION docs)
  endforeach()
endforeach()
# A file linked from the README goes into the zip without another step.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/README.md)

set(CPACK_PACKAGE_NAME blockfall)
set(CPACK_PACKAGE_FILE_NAME blockfall-${PROJECT_VERSION}-windows-x64)
set(CPACK_GENERATOR ZIP)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
set(CPACK_STRIP_FILES ON)
include(CPack)
