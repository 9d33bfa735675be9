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

# The Windows installer beside it, blockfall-<version>-windows-x64.msi, built by wixl from
# src/platform/windows/blockfall.wxs.in: the game (stripped, as in the zip), its icon for
# the shortcut and Installed apps, and the licence. wixl finds the files it packs by name
# in its working folder, msi/ in the build folder, where they are gathered.
find_program(BLOCKFALL_WIXL wixl REQUIRED)
# Names blockfall in Windows Installer for good: never change it, or a new version would
# install beside the old one instead of replacing it.
set(BLOCKFALL_MSI_UPGRADE_CODE 3D21DDFF-4875-45B2-871D-2E78E09BDBC3)
string(UUID BLOCKFALL_MSI_PRODUCT_CODE NAMESPACE ${BLOCKFALL_MSI_UPGRADE_CODE}
       NAME ${PROJECT_VERSION} TYPE SHA1 UPPER)
set(BLOCKFALL_MSI_FOLDER ${PROJECT_BINARY_DIR}/msi)
set(BLOCKFALL_MSI ${PROJECT_BINARY_DIR}/blockfall-${PROJECT_VERSION}-windows-x64.msi)
configure_file(${PROJECT_SOURCE_DIR}/src/platform/windows/blockfall.wxs.in
               ${BLOCKFALL_MSI_FOLDER}/blockfall.wxs @ONLY)
add_custom_command(
  OUTPUT ${BLOCKFALL_MSI}
  COMMAND ${CMAKE_STRIP} -o blockfall.exe $<TARGET_FILE:blockfall>
  COMMAND ${CMAKE_COMMAND} -E copy ${BLOCKFALL_ICON_FILE} ${PROJECT_SOURCE_DIR}/LICENSE .
  COMMAND ${BLOCKFALL_WIXL} --arch x64 --output ${BLOCKFALL_MSI} blockfall.wxs
  WORKING_DIRECTORY ${BLOCKFALL_MSI_FOLDER}
  DEPENDS blockfall ${BLOCKFALL_MSI_FOLDER}/blockfall.wxs ${BLOCKFALL_ICON_FILE}
          ${PROJECT_SOURCE_DIR}/LICENSE
  COMMENT "Building the Windows installer"
  VERBATIM
)
add_custom_target(blockfall_msi ALL DEPENDS ${BLOCKFALL_MSI})
